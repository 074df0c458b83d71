/*
 * Turns a key code into the name the key configuration shows, by a linear search of a constant
 * table of code and name pairs. Codes missing from the table, including 0 and any code past the
 * last entry, give "unknown".
 */
#include "menus/KeyNames.h"

#include <iterator>

namespace {
struct stKeyName {
    int code;
    const char* name;
};

// Codes 1 to 221; those not listed have no name.
constexpr stKeyName kKeyNames[] = {
    {0x01, "ESCAPE"},   {0x02, "1"},        {0x03, "2"},        {0x04, "3"},       {0x05, "4"},
    {0x06, "5"},        {0x07, "6"},        {0x08, "7"},        {0x09, "8"},       {0x0A, "9"},
    {0x0B, "0"},        {0x0C, "MINUS"},    {0x0E, "BACK"},     {0x0F, "TAB"},     {0x10, "Q"},
    {0x11, "W"},        {0x12, "E"},        {0x13, "R"},        {0x14, "T"},       {0x15, "Y"},
    {0x16, "U"},        {0x17, "I"},        {0x18, "O"},        {0x19, "P"},       {0x1A, "["},
    {0x1B, "]"},        {0x1C, "RETURN"},   {0x1D, "LCONTROL"}, {0x1E, "A"},       {0x1F, "S"},
    {0x20, "D"},        {0x21, "F"},        {0x22, "G"},        {0x23, "H"},       {0x24, "J"},
    {0x25, "K"},        {0x26, "L"},        {0x27, ";"},        {0x2A, "LSHIFT"},  {0x2B, "\\"},
    {0x2C, "Z"},        {0x2D, "X"},        {0x2E, "C"},        {0x2F, "V"},       {0x30, "B"},
    {0x31, "N"},        {0x32, "M"},        {0x33, ","},        {0x34, "."},       {0x35, "/"},
    {0x36, "RSHIFT"},   {0x37, "MULTIPLY"}, {0x38, "LALT"},     {0x39, "SPACE"},   {0x3A, "CAPSLOCK"},
    {0x3B, "F1"},       {0x3C, "F2"},       {0x3D, "F3"},       {0x3E, "F4"},      {0x3F, "F5"},
    {0x40, "F6"},       {0x41, "F7"},       {0x42, "F8"},       {0x43, "F9"},      {0x44, "F10"},
    {0x45, "NUMLOCK"},  {0x46, "SCROLL"},   {0x47, "NUMPAD7"},  {0x48, "NUMPAD8"}, {0x49, "NUMPAD9"},
    {0x4A, "SUBTRACT"}, {0x4B, "NUMPAD4"},  {0x4C, "NUMPAD5"},  {0x4D, "NUMPAD6"}, {0x4E, "ADD"},
    {0x4F, "NUMPAD1"},  {0x50, "NUMPAD2"},  {0x51, "NUMPAD3"},  {0x52, "NUMPAD0"}, {0x53, "DECIMAL"},
    {0x57, "F11"},      {0x58, "F12"},      {0x70, "KANA"},     {0x79, "CONVERT"}, {0x7D, "\\"},
    {0x90, "^"},        {0x91, "@"},        {0x92, ":"},        {0x94, "KANJI"},   {0x9D, "RCONTROL"},
    {0xB5, "DIVIDE"},   {0xB8, "RALT"},     {0xC5, "PAUSE"},    {0xC7, "HOME"},    {0xC8, "UP"},
    {0xC9, "PageUp"},   {0xCB, "LEFT"},     {0xCD, "RIGHT"},    {0xCF, "END"},     {0xD0, "DOWN"},
    {0xD1, "PageDown"}, {0xD2, "INSERT"},   {0xD3, "DELETE"},   {0xDB, "LWIN"},    {0xDC, "RWIN"},
    {0xDD, "APPS"},
};
}  // namespace

const char* KeyNameOf(int code) {
    // Each code appears once in the table, so the first match is the only one. Names are not
    // unique, though: 0x2B and 0x7D both give "\\", so a name cannot be turned back into a single
    // code.
    for (const auto& k : kKeyNames)
        if (k.code == code) return k.name;
    // Both this and the table's names are string literals with static storage, so a caller may
    // keep the returned pointer.
    return "unknown";
}
