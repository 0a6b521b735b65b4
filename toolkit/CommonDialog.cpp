#include "toolkit/CommonDialog.h"

// Windowless: keeps the row's name, place and filter; the file name starts empty.
void CommonDialog::Create(const ControlRow& row, const CreationSite& site) {
    TakeRow(row, site);
    filter_ = row.filter;
    fileName_ = {};
}
