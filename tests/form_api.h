// SPDX-License-Identifier: MIT
// The form API in the types every back end implements it in, checked where a test of each back
// end is compiled: a back end that answered in its own types (a QString message, a title taken
// as a wide string) would not build.
#pragma once

#include "vcl/vcl.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace korvena::testing::api {

using vcl::TApplication;

static_assert(std::is_same_v<decltype(std::declval<const vcl::Exception &>().Message()),
                             const std::string &>);
static_assert(std::is_constructible_v<vcl::Exception, std::string>);
static_assert(std::is_base_of_v<vcl::Exception, vcl::EOutOfMemory>);
static_assert(std::is_constructible_v<TApplication, int, char **>);
static_assert(std::is_assignable_v<TApplication::TitleProperty &, std::string_view>);
static_assert(std::is_convertible_v<const TApplication::TitleProperty &, std::string>);
static_assert(std::is_same_v<decltype(std::declval<TApplication &>().ShowException(
                                 std::declval<const vcl::Exception *>())),
                             void>);
static_assert(
    std::is_same_v<decltype(vcl::EditText(std::declval<const vcl::TEdit &>())), std::string>);
static_assert(
    std::is_same_v<decltype(vcl::MemoText(std::declval<const vcl::TMemo &>())), std::string>);
static_assert(std::is_invocable_v<decltype(&vcl::SetMemoText), vcl::TMemo &, std::string_view>);
static_assert(std::is_invocable_v<decltype(&vcl::AddItem), vcl::TListBox &, std::string_view>);
static_assert(std::is_invocable_v<decltype(&vcl::ReplaceItems), vcl::TListBox &,
                                  std::span<const std::string_view>>);
static_assert(
    std::is_invocable_v<decltype(&vcl::SetOnChange), vcl::TEdit &, std::function<void()>>);
static_assert(vcl::TEdit::kMaxLength == 4096);

} // namespace korvena::testing::api
