#include "toolkit/ColorPicker.h"

#include "runtime/ScopedWin32.h"
#include "toolkit/DialogSeam.h"
#include "toolkit/Fonts.h"
#include "toolkit/Window.h"

#include <iterator>

namespace {

struct NamedColor {
    COLORREF color;
    const wchar_t* name;
};

// The list, black first; the entry after the last asks the colour dialog. There is no transparent
// entry: the skin needs a real colour.
const NamedColor kColors[] = {
    {0x000000, L"黑色"}, {0xFFFFFF, L"白色"}, {0x0000FF, L"红色"}, {0x00FF00, L"绿色"},
    {0xFF0000, L"蓝色"}, {0x00FFFF, L"黄色"}, {0xFFFF00, L"青色"}, {0xFF00FF, L"品红"},
    {0x000080, L"深红"}, {0x008000, L"深绿"}, {0x800000, L"深蓝"}, {0x008080, L"橄榄色"},
    {0x808000, L"深青"}, {0x800080, L"紫色"}, {0xC0C0C0, L"银色"}, {0x808080, L"灰色"},
};
constexpr int kColorCount = static_cast<int>(std::size(kColors));
constexpr int kCustomIndex = kColorCount;
constexpr wchar_t kCustomName[] = L"自定义...";
constexpr int kListItemHeight = 16;
constexpr int kVisibleItems = 12;
// The selection field is the item height plus the combo box's 3-pixel edges above and below.
constexpr int kFieldEdges = 6;

int IndexOf(COLORREF colour) {
    for (int i = 0; i < kColorCount; ++i) {
        if (kColors[i].color == colour) {
            return i;
        }
    }
    return kCustomIndex;
}

}  // namespace

void ColorPicker::SetColor(COLORREF colour) { Show(colour); }

void ColorPicker::Show(COLORREF colour) {
    color_ = colour;
    if (hWnd_) {
        SendMessageW(hWnd_, CB_SETCURSEL, static_cast<WPARAM>(IndexOf(colour)), 0);
        InvalidateRect(hWnd_, nullptr, FALSE);
    }
}

void ColorPicker::Create(const ControlRow& row, const CreationSite& site) {
    color_ = 0x000000;
    pendingCustom_ = false;
    fieldHeight_ = ScaleFigure(row.place.height - kFieldEdges, site.dpi);
    ControlRow dropped = row;
    // A drop-down list's window height includes its list; the table's height is the closed field's.
    dropped.place.height = row.place.height + kListItemHeight * kVisibleItems;
    dropped.text = {};
    if (!CreateNative(L"COMBOBOX", dropped, site, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 0)) {
        return;
    }
    TakeRow(row, site);
    SendMessageW(hWnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), fieldHeight_);
    for (int i = 0; i <= kCustomIndex; ++i) {
        SendMessageW(hWnd_, CB_ADDSTRING, 0, static_cast<LPARAM>(i));
    }
    Show(color_);
}

void ColorPicker::OnMeasureItem(MEASUREITEMSTRUCT& item) {
    item.itemHeight =
        item.itemID == static_cast<UINT>(-1) ? fieldHeight_ : ScaleFigure(kListItemHeight, Owner()->Dpi());
}

// The window's height includes the dropped list, as at creation; the field and the items take their
// heights at the new DPI.
void ColorPicker::ApplyDpi(int dpi) {
    if (!hWnd_) {
        return;
    }
    const Place place = ScaledPlacement(dpi);
    fieldHeight_ = ScaleFigure(Placement().height - kFieldEdges, dpi);
    MoveWindow(hWnd_, place.left, place.top, place.width,
               place.height + ScaleFigure(kListItemHeight * kVisibleItems, dpi), TRUE);
    SendMessageW(hWnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFontFor(dpi)), FALSE);
    SendMessageW(hWnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), fieldHeight_);
    SendMessageW(hWnd_, CB_SETITEMHEIGHT, 0, ScaleFigure(kListItemHeight, dpi));
    InvalidateRect(hWnd_, nullptr, TRUE);
}

void ColorPicker::OnCommand(WORD code) {
    if (code == CBN_SELCHANGE) {
        const int index = static_cast<int>(SendMessageW(hWnd_, CB_GETCURSEL, 0, 0));
        if (index == kCustomIndex) {
            // The colour dialog waits until the list has closed, so it does not fight the list for
            // the mouse.
            if (SendMessageW(hWnd_, CB_GETDROPPEDSTATE, 0, 0)) {
                pendingCustom_ = true;
            } else {
                AskCustomColor();
            }
        } else if (index >= 0) {
            Pick(kColors[index].color);
        }
    } else if (code == CBN_CLOSEUP && pendingCustom_) {
        pendingCustom_ = false;
        AskCustomColor();
    }
}

void ColorPicker::AskCustomColor() {
    std::optional<COLORREF> chosen = CurrentDialogSeam().chooseColor(GetAncestor(hWnd_, GA_ROOT), color_);
    if (chosen) {
        Pick(*chosen);
    } else {
        Show(color_);
    }
}

void ColorPicker::Pick(COLORREF colour) {
    Show(colour);
    if (onColorChanged) {
        onColorChanged();
    }
}

bool ColorPicker::OnDrawItem(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1)) {
        return true;
    }
    const int index = static_cast<int>(item.itemID);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // The custom entry shows the colour in use when that colour is not in the list.
    const COLORREF swatch = index < kColorCount ? kColors[index].color : color_;
    const wchar_t* name = index < kColorCount ? kColors[index].name : kCustomName;

    const int dpi = Owner()->Dpi();
    RECT area = item.rcItem;
    FillRect(item.hDC, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    RECT box{area.left + ScaleFigure(2, dpi), area.top + ScaleFigure(2, dpi), area.left + ScaleFigure(26, dpi),
             area.bottom - ScaleFigure(2, dpi)};
    OwnedBrush fill(CreateSolidBrush(swatch));
    FillRect(item.hDC, &box, fill.Get());
    FrameRect(item.hDC, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

    SelectedObject selectFont(item.hDC, GuiFontFor(dpi));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    std::wstring text = name;
    RECT label{box.right + ScaleFigure(4, dpi), area.top, area.right, area.bottom};
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &label,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_COMBOBOXEDIT) == 0) {
        DrawFocusRect(item.hDC, &area);
    }
    return true;
}
