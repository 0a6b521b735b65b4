#include "toolkit/BrowserBox.h"

// Windowless: takes the row's name and place and clears the address.
void BrowserBox::Create(const ControlRow& row, const CreationSite& site) {
    TakeRow(row, site);
    address_ = {};
}
