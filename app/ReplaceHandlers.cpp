#include "app/ReplaceHandlers.h"

#include "app/ReplacePage.h"

void OnOpenTextClick(ReplacePage&) {}

void OnReplaceClick(ReplacePage&) {}
