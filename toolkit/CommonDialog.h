#pragma once
// The open-file common dialog as a control: it holds a filter text and a file name, and shows the
// dialog when ShowOpenDialog is called with it. It has no window of its own.

#include "toolkit/Control.h"

class CommonDialog : public Control {
public:
    ControlKind Kind() const override { return ControlKind::CommonDialog; }
    // "name|pattern|name|pattern"; ShowOpenDialog adds the closing "||" when it is missing.
    const std::wstring& Filter() const { return filter_; }
    void SetFilter(const std::wstring& filter) { filter_ = filter; }
    // The full path of the file chosen last; empty before the first choice.
    const std::wstring& FileName() const { return fileName_; }
    void SetFileName(const std::wstring& fileName) { fileName_ = fileName; }

protected:
    void Create(const ControlRow& row, const CreationSite& site) override;

private:
    std::wstring filter_;
    std::wstring fileName_;
};
