/*
 * Drives a virtual report list in which the native control keeps only a row count. For each
 * visible cell it sends LVN_GETDISPINFOW, and OnNotify answers with the text and tick from textOf
 * and checkedOf. Check-box clicks, Space, double-clicks and Enter come back through OnNotify as
 * onToggle and onActivate. Column widths stay in columns_ as 96-DPI figures and are scaled
 * whenever columns are added or the DPI changes. Columns set before creation wait there until
 * Create adds them.
 */
#include "toolkit/ListView.h"

#include "runtime/DisplayScale.h"

#include <commctrl.h>

#include <algorithm>

void ListView::Create(const ControlRow& row, const CreationSite& site) {
    // Stored before AddColumns so the first columns, and any set later, are scaled for this DPI.
    dpi_ = site.dpi;
    CreateNative(WC_LISTVIEWW, row, site,
                 WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 0);
    if (!hWnd_) return;
    ListView_SetExtendedListViewStyle(hWnd_, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES |
                                                 LVS_EX_GRIDLINES);
    // The ticks are the owner's: the list asks for them with the texts.
    ListView_SetCallbackMask(hWnd_, LVIS_STATEIMAGEMASK);
    AddColumns(dpi_);
}

void ListView::ApplyDpi(int dpi) {
    Control::ApplyDpi(dpi);
    dpi_ = dpi;
    if (!hWnd_) return;
    // Each width is scaled from its stored figure, not from the current width, so repeated DPI
    // changes do not compound rounding.
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
        ListView_SetColumnWidth(hWnd_, i, ScaleFigure(columns_[static_cast<size_t>(i)].width, dpi));
}

// The column header spans the list's whole width and is painted again (the list itself was, by its
// move): a list that grows (a window maximised) otherwise keeps a header of its old width under Wine,
// with the old one's pixels beside it.
void ListView::OnMoved() {
    if (!hWnd_) return;
    HWND header = ListView_GetHeader(hWnd_);
    RECT client{};
    if (!header || !GetClientRect(hWnd_, &client)) return;
    WINDOWPOS place{};
    HDLAYOUT layout{&client, &place};
    if (!Header_Layout(header, &layout)) return;
    // With the list scrolled right by 30 pixels, the header starts 30 left of the layout position
    // and is 30 wider, so its columns stay over the rows.
    const int scrolled = GetScrollPos(hWnd_, SB_HORZ);
    SetWindowPos(header, nullptr, place.x - scrolled, place.y, place.cx + scrolled, place.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(header, nullptr, FALSE);
}

void ListView::SetColumns(const std::vector<Column>& columns) {
    if (hWnd_) {
        // Deletes column 0 until none is left, when the call returns FALSE.
        while (ListView_DeleteColumn(hWnd_, 0)) {
        }
    }
    columns_ = columns;
    AddColumns(dpi_);
}

void ListView::AddColumns(int dpi) {
    if (!hWnd_) return;
    for (size_t i = 0; i < columns_.size(); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = columns_[i].align == Align::Right    ? LVCFMT_RIGHT
                     : columns_[i].align == Align::Center ? LVCFMT_CENTER
                                                          : LVCFMT_LEFT;
        column.cx = ScaleFigure(columns_[i].width, dpi);
        column.pszText = const_cast<wchar_t*>(columns_[i].title.c_str());
        ListView_InsertColumn(hWnd_, static_cast<int>(i), &column);
    }
}

void ListView::SetRowCount(size_t rows) {
    // LVSICF_NOSCROLL keeps the scroll position; Refresh then repaints the shown rows from the
    // owner's data.
    if (hWnd_) ListView_SetItemCountEx(hWnd_, static_cast<int>(rows), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    Refresh();
}

size_t ListView::RowCount() const { return hWnd_ ? static_cast<size_t>(ListView_GetItemCount(hWnd_)) : 0; }

void ListView::Refresh() {
    if (hWnd_) InvalidateRect(hWnd_, nullptr, FALSE);
}

std::vector<size_t> ListView::SelectedRows() const {
    std::vector<size_t> rows;
    if (!hWnd_) return rows;
    for (int i = ListView_GetNextItem(hWnd_, -1, LVNI_SELECTED); i >= 0; i = ListView_GetNextItem(hWnd_, i, LVNI_SELECTED))
        rows.push_back(static_cast<size_t>(i));
    return rows;
}

void ListView::SelectRow(size_t row) {
    if (!hWnd_) return;
    // Item -1 clears the selection on every row first, so exactly this row ends selected and
    // focused.
    ListView_SetItemState(hWnd_, -1, 0, LVIS_SELECTED);
    ListView_SetItemState(hWnd_, static_cast<int>(row), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(hWnd_, static_cast<int>(row), FALSE);
}

bool ListView::OnNotify(const NMHDR& header, LRESULT& result) {
    switch (header.code) {
    case LVN_GETDISPINFOW: {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header)).item;
        const auto row = static_cast<size_t>(item.iItem);
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
            const std::wstring text = textOf ? textOf(row, item.iSubItem) : std::wstring();
            // Copies at most cchTextMax - 1 characters and ends them with a null: with a buffer of
            // 5, a 7-character text shows as its first 4.
            const size_t n = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
            std::copy_n(text.begin(), n, item.pszText);
            item.pszText[n] = L'\0';
        }
        if (item.mask & LVIF_STATE) {
            const bool ticked = checkedOf && checkedOf(row);
            // With check boxes, state image 1 is the empty box and 2 the ticked one; the tick is
            // worked out on every request because the list stores none.
            item.state = (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(ticked ? 2 : 1);
            item.stateMask |= LVIS_STATEIMAGEMASK;
        }
        result = 0;
        return true;
    }
    case NM_CLICK:
    case NM_DBLCLK: {
        const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
        LVHITTESTINFO hit{};
        hit.pt = activate.ptAction;
        const int row = ListView_SubItemHitTest(hWnd_, &hit);
        // A click beside every row is left to the list's default handling.
        if (row < 0) return false;
        if (hit.flags & LVHT_ONITEMSTATEICON) {
            // The owner flips its data; redrawing the row makes the list ask for the new tick.
            if (onToggle) onToggle({static_cast<size_t>(row)});
            ListView_RedrawItems(hWnd_, row, row);
        } else if (header.code == NM_DBLCLK && onActivate) {
            onActivate(static_cast<size_t>(row));
        }
        result = 0;
        return true;
    }
    case LVN_KEYDOWN: {
        const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
        if (key.wVKey == VK_SPACE && onToggle) {
            const std::vector<size_t> rows = SelectedRows();
            if (!rows.empty()) {
                onToggle(rows);
                Refresh();
            }
        } else if (key.wVKey == VK_RETURN && onActivate) {
            // Enter activates only the focused row, while Space toggles every selected one.
            const int row = ListView_GetNextItem(hWnd_, -1, LVNI_FOCUSED);
            if (row >= 0) onActivate(static_cast<size_t>(row));
        }
        result = 0;
        return true;
    }
    default:
        return false;
    }
}
