#pragma once
// A hypertext browser box that shows nothing of itself: NavigateBrowser hands its address to the
// system's handler for the address's scheme. It has no window of its own.

#include "toolkit/Control.h"

class BrowserBox : public Control {
public:
    ControlKind Kind() const override { return ControlKind::BrowserBox; }
    // The address loaded last; empty before the first.
    const std::wstring& Address() const { return address_; }

protected:
    friend void NavigateBrowser(BrowserBox& box, const std::wstring& address);
    void Create(const ControlRow& row, const CreationSite& site) override;

private:
    std::wstring address_;
};
