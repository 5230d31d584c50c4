// SPDX-License-Identifier: MIT
// The form's menu bar: one command item for each item of its description, run by WM_COMMAND.
#include "vcl/win32/platform.h"

namespace vcl {

void TForm::createMenu()
{
    if (design_->menu.empty())
        return;
    HMENU bar = CreateMenu();
    if (!bar)
        throw EOutOfMemory();
    for (const auto &item : design_->menu) {
        const UINT id = detail::kFirstMenuId + static_cast<UINT>(menu_.size());
        menu_.push_back(std::make_unique<TMenuItem>(item, id));
        AppendMenuW(bar, MF_STRING, id, detail::literal(item.caption).c_str());
    }
    SetMenu(handle_, bar);
}

TMenuItem &TForm::menuItem(const char *name)
{
    for (const auto &item : menu_) {
        if (std::string_view(name) == item->Design().name)
            return *item;
    }
    throw Exception(std::string("No menu item ") + name);
}

// Runs the item's handler, guarded; false when the id is no item of this menu.
bool TForm::menuCommand(UINT id)
{
    for (const auto &item : menu_) {
        if (item->Id() == id) {
            if (item->OnClick)
                guarded(item->OnClick);
            return true;
        }
    }
    return false;
}

void SetOnClick(TMenuItem &item, std::function<void()> handler)
{
    item.OnClick = std::move(handler);
}

} // namespace vcl
