/*
 * Holds what every skin-framed tool window shares. The constructor wires window events: sizing
 * re-runs Layout, moving stores the place, Esc stops the job, and closing waits for the job.
 * ToolDefinition gives the window's starting definition; once the window exists it attaches the
 * skin engine, shows the idle status and then calls the derived window's created step. Sizes go
 * through 96 DPI so the settings and the minimum size stay independent of the screen's DPI.
 */
#include "app/ToolWindow.h"

#include "skin/SkinEngine.h"

#include <utility>

ToolWindow::ToolWindow(PageContext& pageContext, const ToolWindowShape& shape, std::initializer_list<Control*> buttons,
                       Control& parking)
    : context(pageContext),
      job(buttons, parking, [this](const std::wstring& text) { ShowStatus(text); }),
      shape_(shape) {
    onSized = [this] { Layout(); };
    onMoved = [this] { RememberPlace(); };
    onEscape = [this] { job.Stop(); };
    // The work running stops first; then the window closes.
    onCloseRequest = [this] {
        // When the window is idle, returning true lets it close at once.
        if (!job.Running()) return true;
        // Otherwise this close is declined, and the window is destroyed once the job has stopped.
        job.Stop([this] { Destroy(); });
        return false;
    };
}

WindowDefinition ToolWindow::ToolDefinition(std::function<void()> created) {
    WindowDefinition definition;
    definition.title = shape_.title;
    // Reads the remembered place through the member pointer, or falls back to the default place
    // when nothing has been saved yet.
    definition.place = (context.Settings().*shape_.place).value_or(shape_.defaultPlace);
    definition.border = Border::None;
    definition.extraStyle = WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU;
    definition.background = RGB(255, 255, 255);
    definition.onCreated = [this, created = std::move(created)] {
        context.Engine().Attach(Handle(), {.bannerHeight = kCaptionHeight,
                                           .statusHeight = kStatusHeight,
                                           .minimizeBox = true,
                                           .maximizeBox = true,
                                           .sizeBox = true,
                                           .minWidth = shape_.minWidth,
                                           .minHeight = shape_.minHeight});
        // The empty text shows IdleStatus() before the derived window fills its controls.
        ShowStatus({});
        created();
    };
    definition.visible = true;
    return definition;
}

std::optional<SIZE> ToolWindow::ClientSize() const {
    const HWND h = Handle();
    if (!h) return std::nullopt;
    RECT client{};
    GetClientRect(h, &client);
    // Pixels become 96-DPI units: at 144 DPI, a client width of 1500 pixels gives MulDiv(1500, 96,
    // 144) = 1000.
    return SIZE{MulDiv(client.right, 96, Dpi()), MulDiv(client.bottom, 96, Dpi())};
}

void ToolWindow::ShowStatus(const std::wstring& text) {
    // Text sent before the skin is attached is dropped.
    if (IsLoaded()) context.Engine().SetStatusText(Handle(), text.empty() ? IdleStatus() : text);
}

void ToolWindow::RememberPlace() {
    const HWND h = Handle();
    // A maximized or minimized window is not stored, so the setting keeps the last normal place.
    if (!h || IsZoomed(h) || IsIconic(h)) return;
    RECT window{};
    GetWindowRect(h, &window);
    // Left and top stay in screen pixels, while width and height are scaled to 96 DPI.
    context.Settings().*shape_.place = Place{window.left, window.top, MulDiv(window.right - window.left, 96, Dpi()),
                                             MulDiv(window.bottom - window.top, 96, Dpi())};
    context.RememberSettings();
}
