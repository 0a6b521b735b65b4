#pragma once
// Every control kind, for window definitions that use many of them.

#include "toolkit/BrowserBox.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ColorPicker.h"
#include "toolkit/CommonDialog.h"
#include "toolkit/EditBox.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Hyperlink.h"
#include "toolkit/Label.h"
#include "toolkit/ListView.h"
#include "toolkit/PictureButton.h"
#include "toolkit/Timer.h"
#include "toolkit/TransparentLabel.h"
#include "toolkit/Window.h"
