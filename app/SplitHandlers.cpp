#include "app/SplitHandlers.h"

#include "app/SplitPage.h"

void OnOpenPathClick(SplitPage&) {}

void OnSavePathClick(SplitPage&) {}

void OnSplitClick(SplitPage&) {}
