#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <cstdint>

// The key values of the non-letter keys that bindings use, named as GDK names them
// (GDK_KEY_Page_Up is keys::Page_Up). The core cannot include GDK's key header; the toolkit
// side checks at compile time that every value here equals GDK's.
namespace ombrix::ui::keys {

constexpr std::uint32_t Left = 0xff51;
constexpr std::uint32_t Up = 0xff52;
constexpr std::uint32_t Right = 0xff53;
constexpr std::uint32_t Down = 0xff54;
constexpr std::uint32_t Page_Up = 0xff55;
constexpr std::uint32_t Page_Down = 0xff56;
constexpr std::uint32_t KP_Left = 0xff96;
constexpr std::uint32_t KP_Up = 0xff97;
constexpr std::uint32_t KP_Right = 0xff98;
constexpr std::uint32_t KP_Down = 0xff99;
constexpr std::uint32_t KP_Page_Up = 0xff9a;
constexpr std::uint32_t KP_Page_Down = 0xff9b;
constexpr std::uint32_t KP_Add = 0xffab;
constexpr std::uint32_t KP_Subtract = 0xffad;
constexpr std::uint32_t KP_0 = 0xffb0;
constexpr std::uint32_t F9 = 0xffc6;

} // namespace ombrix::ui::keys
