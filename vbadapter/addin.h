// The add-in library's public identifiers: its COM classes, type library and interfaces. The
// library is an in-process server (DllGetClassObject, DllCanUnloadNow) whose connection class the
// development environment creates and calls late bound ("ConnectAddIn", "DisconnectAddIn"); its
// menu line's clicks reach the click sink's "InvokeClick".
#pragma once

#include "platform/ole/guid.h"

// {90DD5120-D859-101B-81D0-0000C0BDA88C}: the connection class.
inline constexpr CLSID kAddInConnectClassId = {
    0x90DD5120, 0xD859, 0x101B, {0x81, 0xD0, 0x00, 0x00, 0xC0, 0xBD, 0xA8, 0x8C}};
// {90DD5121-...}: the type library, version 1.0, language 1033.
inline constexpr GUID kAddInTypeLibraryId = {
    0x90DD5121, 0xD859, 0x101B, {0x81, 0xD0, 0x00, 0x00, 0xC0, 0xBD, 0xA8, 0x8C}};
// {90DD5122-...}: the connection's vtable interface; {90DD5123-...} its dispatch interface.
inline constexpr IID kAddInConnectInterfaceId = {
    0x90DD5122, 0xD859, 0x101B, {0x81, 0xD0, 0x00, 0x00, 0xC0, 0xBD, 0xA8, 0x8C}};
inline constexpr IID kAddInConnectDispatchId = {
    0x90DD5123, 0xD859, 0x101B, {0x81, 0xD0, 0x00, 0x00, 0xC0, 0xBD, 0xA8, 0x8C}};
// {90DD5124-...}: the click sink's vtable interface; {90DD5125-...} its dispatch interface.
inline constexpr IID kClickSinkInterfaceId = {
    0x90DD5124, 0xD859, 0x101B, {0x81, 0xD0, 0x00, 0x00, 0xC0, 0xBD, 0xA8, 0x8C}};
inline constexpr IID kClickSinkDispatchId = {
    0x90DD5125, 0xD859, 0x101B, {0x81, 0xD0, 0x00, 0x00, 0xC0, 0xBD, 0xA8, 0x8C}};
// {90DD5126-...}: the click sink class.
inline constexpr CLSID kClickTestClassId = {
    0x90DD5126, 0xD859, 0x101B, {0x81, 0xD0, 0x00, 0x00, 0xC0, 0xBD, 0xA8, 0x8C}};
