/*
 * Rebuilds an element's hit rectangle from its position and size.
 */
#include "skin/Records.h"

void FrameElement::RebuildHitRect() { *rcHit = RECT{nLeft, nTop, nLeft + nWidth, nTop + nHeight}; }
