#pragma once
// A report list whose rows are asked for only when shown (a virtual list, so that tens of thousands of
// rows scroll smoothly), with a check box on each row. The owner keeps the rows; the list asks for
// their texts and ticks.

#include "toolkit/Control.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ListView : public Control {
public:
    struct Column {
        std::wstring title;
        int width = 60;  // at 96 DPI
        Align align = Align::Left;
    };

    ControlKind Kind() const override { return ControlKind::ListView; }

    void SetColumns(const std::vector<Column>& columns);
    // The number of rows; the scroll position and the selection stay where they can.
    void SetRowCount(size_t rows);
    size_t RowCount() const;
    // Shows the rows' texts and ticks again after the owner changed them.
    void Refresh();
    std::vector<size_t> SelectedRows() const;
    void SelectRow(size_t row);

    // The text of a cell.
    std::function<std::wstring(size_t row, int column)> textOf;
    // Whether a row is ticked.
    std::function<bool(size_t row)> checkedOf;
    // The user clicked a row's check box, or pressed Space on selected rows: each row to flip.
    std::function<void(const std::vector<size_t>& rows)> onToggle;
    // A row double-clicked or Enter pressed on it.
    std::function<void(size_t row)> onActivate;

protected:
    void Create(const ControlRow& row, const CreationSite& site) override;
    void ApplyDpi(int dpi) override;
    void OnMoved() override;
    bool OnNotify(const NMHDR& header, LRESULT& result) override;

private:
    void AddColumns(int dpi);

    std::vector<Column> columns_;
    int dpi_ = 96;
};
