#pragma once
// The banner labels of the three pages: advert labels whose colour cycles with each page's timer and
// that load the chat invitation when pressed, and the author's home-page links.

#include <string>
#include "toolkit/WindowDefinition.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <vector>

class Hyperlink;
class Timer;
class TransparentLabel;

// The two web addresses of the program.
extern const wchar_t kChatInvitationAddress[];
extern const wchar_t kHomePageAddress[];

// The hyperlinks' caption: "作者QQ空间：" followed by the home-page address.
std::wstring HomePageLinkCaption();

// The advert labels' text and the colours they cycle through, in order.
extern const wchar_t kAdvertText[];
extern const COLORREF kAdvertColors[6];
constexpr UINT kAdvertInterval = 100;

// The colour after `colour` in the cycle; none when `colour` is not in it.
std::optional<COLORREF> NextAdvertColor(COLORREF colour);

// One tick: the colour after first's goes to first and (when given) second. A colour outside the
// cycle stops it: nothing changes.
void StepAdvertColors(TransparentLabel& first, TransparentLabel* second);

// A page's banner events: each tick of its timer steps the colour of first (and second, when given), and
// a press on either label calls onPress (which loads the chat invitation).
void BindAdvertLabels(Timer& timer, TransparentLabel& first, TransparentLabel* second, std::function<void()> onPress);

// The definition every page shares but for its place and controls: a fixed frame, the background
// 0xECECEC, and hidden until the skin engine shows it as a page.
WindowDefinition PageDefinition(Place place, std::vector<ControlRow> controls);

// The table rows of the banner controls, the same on every page.
ControlRow AdvertLabelRow(TransparentLabel& label, const wchar_t* name, Place place);
ControlRow AdvertTimerRow(Timer& timer, const wchar_t* name, Control* parent, int left, int top);
ControlRow HomePageLinkRow(Hyperlink& link, const wchar_t* name, Place place);
