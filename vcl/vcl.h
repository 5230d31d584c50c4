// SPDX-License-Identifier: MIT
//
// The form API, the same on every back end: what a program's forms and start-up may use.
//
// - The application object `Application`: Initialize, Title, CreateForm, Run, ShowException,
//   and SetApplicationId (the desktop entry on Linux; on Windows the program's path does it).
//   Title is read and written as UTF-8; CreateForm starts the GUI (Initialize) before it makes
//   the form, so a program that never calls Initialize still gets it at the same point on
//   every back end.
// - TForm: ShowModal and Close. A form's layout comes from its description (a .ui file), built
//   by the description's setupUi; its handlers are bound by the description's bindHandlers.
// - The controls, named as the form library names them (TEdit, TListBox, TMemo, TLabel,
//   TButton, TImage, TMenuItem), and the few operations below on them. Texts are UTF-8.
// - Exception and EOutOfMemory (sysutils.h, one definition for all), whose Message() is UTF-8; an
//   exception out of a handler is shown in the error box, and the program carries on.
//
// Each back end defines the other classes in its own header, with these same members in these
// same types: Qt Widgets (qt/forms.h, qt/controls.h) or the Win32 API (win32/forms.h). Code on
// this API names neither Qt nor Win32 types, so the same forms build on both.
#pragma once

#if defined(VCL_WIN32)
#include "vcl/win32/forms.h"
#else
#include "vcl/qt/controls.h"
#include "vcl/qt/forms.h"
#endif
#include "vcl/sysutils.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vcl {

// The edit's whole text, and the handler run on every change of it, however it comes.
std::string EditText(const TEdit &edit);
void SetOnChange(TEdit &edit, std::function<void()> handler);

// The list's items: all replaced by these lines (none: the list is empty), or one line added
// after the last.
void ReplaceItems(TListBox &list, std::span<const std::string_view> lines);
void AddItem(TListBox &list, std::string_view line);

// The memo's whole text.
std::string MemoText(const TMemo &memo);
void SetMemoText(TMemo &memo, std::string_view text);

// The handler run when the item is chosen or the button pressed.
void SetOnClick(TMenuItem &item, std::function<void()> handler);
void SetOnClick(TButton &button, std::function<void()> handler);

// Names the application to the desktop, so that its windows are matched to its entry or
// shortcut: call before the first form is created.
void SetApplicationId(TApplication &application, const char *id);

} // namespace vcl
