/*
 * Supplies the banner constants, the colour-cycling step for advert labels, and the control-table
 * rows that every page shares for its banner.
 */
#include "app/Banner.h"

#include "toolkit/Dialogs.h"
#include "toolkit/Hyperlink.h"
#include "toolkit/Timer.h"
#include "toolkit/TransparentLabel.h"

#include <utility>

const wchar_t kChatInvitationAddress[] = L"https://wpa.example.com/chat?uin=731965408";
const wchar_t kHomePageAddress[] = L"https://example.com/quenric";
const wchar_t kAdvertText[] = L"广告位招租";
const COLORREF kAdvertColors[6] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFF0090, 0xFFA8FF};

std::wstring HomePageLinkCaption() { return std::wstring(L"作者QQ空间：") + kHomePageAddress; }

std::optional<COLORREF> NextAdvertColor(COLORREF colour) {
    // The count comes from the array itself, so it is 6 here and follows any change to the table.
    constexpr int count = static_cast<int>(sizeof kAdvertColors / sizeof kAdvertColors[0]);
    for (int i = 0; i < count; ++i) {
        if (kAdvertColors[i] == colour) {
            // The modulo wraps the cycle: with 6 colours the last, i = 5, steps to (5 + 1) % 6 =
            // 0, the first.
            return kAdvertColors[(i + 1) % count];
        }
    }
    return std::nullopt;
}

void StepAdvertColors(TransparentLabel& first, TransparentLabel* second) {
    std::optional<COLORREF> next = NextAdvertColor(first.TextColor());
    if (!next) {
        return;
    }
    first.SetTextColor(*next);
    // second is optional; a null pointer steps first alone.
    if (second) {
        second->SetTextColor(*next);
    }
}

void BindAdvertLabels(Timer& timer, TransparentLabel& first, TransparentLabel* second, std::function<void()> onPress) {
    // The tick captures the labels by reference, so they must outlive the timer's ticks.
    timer.onTick = [&first, second] { StepAdvertColors(first, second); };
    first.onLeftButtonDown = onPress;
    if (second) {
        // onPress is copied into first and then moved into second, so both labels end up holding
        // the handler.
        second->onLeftButtonDown = std::move(onPress);
    }
}

WindowDefinition PageDefinition(Place place, std::vector<ControlRow> controls) {
    return {.place = place,
            .border = Border::Fixed,
            .background = 0xECECEC,
            .visible = false,
            .controls = std::move(controls)};
}

ControlRow AdvertLabelRow(TransparentLabel& label, const wchar_t* name, Place place) {
    return {.control = &label,
            .name = name,
            .place = place,
            .text = kAdvertText,
            .textColor = kAdvertColors[0],
            .font = {L"宋体", -37, FW_NORMAL},
            .wordWrap = true};
}

ControlRow AdvertTimerRow(Timer& timer, const wchar_t* name, Control* parent, int left, int top) {
    // Only the position matters for a timer row, so its width and height are 0.
    return {.control = &timer, .name = name, .parent = parent, .place = {left, top, 0, 0}, .interval = kAdvertInterval};
}

ControlRow HomePageLinkRow(Hyperlink& link, const wchar_t* name, Place place) {
    return {.control = &link,
            .name = name,
            .place = place,
            .text = HomePageLinkCaption(),
            .backColor = 0xECECEC,
            .align = Align::Center,
            .target = kHomePageAddress};
}
