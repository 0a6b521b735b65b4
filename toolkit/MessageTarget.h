#pragma once
// The objects behind native windows. Our own window classes all share one procedure, which finds
// the object in the window's extra bytes; standard controls that need more than their notifications
// (hover tracking) are subclassed onto the same dispatch. No exception leaves either procedure.

#include <windows.h>

class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    // True when the message was answered (result set); otherwise the procedure passes it on to
    // DefWindowProc, or to the control's own procedure for a subclassed standard control.
    virtual bool HandleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
};

// Registers a window class of ours once (later calls return the same name). Its windows take their
// MessageTarget from CreateWindowEx's creation parameter. classStyle: CS_DBLCLKS for a class whose
// windows want double-clicks (without it a second press arrives as another WM_LBUTTONDOWN).
const wchar_t* RegisterTargetClass(const wchar_t* className, HCURSOR cursor, HBRUSH background, UINT classStyle = 0);

// The object of a window of our classes; null for any other window.
MessageTarget* WindowTarget(HWND hWnd);

// Routes a standard control's messages to target before the control's own procedure; undone when
// the control is destroyed.
void SubclassToTarget(HWND hWnd, MessageTarget* target);
