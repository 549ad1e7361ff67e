/*
 * Translates between key codes and key names through two maps that are filled together, one for
 * each direction. The maps are built at the first lookup and only read afterwards. Named keys come
 * from a list, while characters and numbered keys are generated from code ranges.
 */
#include "Runtime/Input/KeyCodes.h"

#include <map>

#include "Runtime/Utilities/StringUtility.h"

namespace
{
struct NamedKey
{
    int code;
    const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {8, "backspace"},     {9, "tab"},           {12, "clear"},        {13, "return"},       {19, "pause"},
    {27, "escape"},       {32, "space"},        {127, "delete"},      {266, "[.]"},         {267, "[/]"},
    {268, "[*]"},         {269, "[-]"},         {270, "[+]"},         {271, "enter"},       {272, "equals"},
    {273, "up"},          {274, "down"},        {275, "right"},       {276, "left"},        {277, "insert"},
    {278, "home"},        {279, "end"},         {280, "page up"},     {281, "page down"},   {300, "numlock"},
    {301, "caps lock"},   {302, "scroll lock"}, {303, "right shift"}, {304, "left shift"},  {305, "right ctrl"},
    {306, "left ctrl"},   {307, "right alt"},   {308, "left alt"},    {309, "right cmd"},   {310, "left cmd"},
    {311, "left super"},  {312, "right super"}, {313, "alt gr"},      {314, "compose"},     {315, "help"},
    {316, "print screen"}, {317, "sys req"},    {318, "break"},       {319, "menu"},        {320, "power"},
    {321, "euro"},        {322, "undo"}};

// Code 37 ('%') is the one printable character without a key name.
constexpr int kUnnamedCharacter = 37;

struct KeyNameTables
{
    std::map<int, std::string> names;
    std::map<std::string, int> codes;

    // emplace keeps an entry that already exists, so the first name given to a code, or code given
    // to a name, wins.
    void Add(int code, std::string name)
    {
        // The name is copied here before the next line moves it away; swapped, this map could get
        // an emptied key.
        codes.emplace(name, code);
        names.emplace(code, std::move(name));
    }

    void AddCharacters(int first, int last)
    {
        for (int code = first; code <= last; ++code)
        {
            if (code != kUnnamedCharacter)
                Add(code, std::string(1, static_cast<char>(code)));
        }
    }

    KeyNameTables()
    {
        for (const NamedKey& key : kNamedKeys)
            Add(key.code, key.name);
        // Codes 65 to 90, the capital letters, are left out: letter keys go by their lower-case
        // names, so "a" is 97 and "A" is not found.
        AddCharacters(33, 64);
        AddCharacters(91, 96);
        AddCharacters(97, 122);
        for (int world = 0; world <= 95; ++world)
            Add(160 + world, FormatString("world %d", world));
        // Brackets keep these names apart from the plain digits: "[7]" is code 263, "7" is code
        // 55.
        for (int digit = 0; digit <= 9; ++digit)
            Add(256 + digit, FormatString("[%d]", digit));
        // Function keys count from 1, so "f1" is 282 and "f15" is 296.
        for (int function = 1; function <= 15; ++function)
            Add(281 + function, FormatString("f%d", function));
        for (int button = 0; button <= 6; ++button)
            Add(kMouseButtonKeyCode + button, FormatString("mouse %d", button));
        for (int joystick = 0; joystick < 12; ++joystick)
        {
            for (int button = 0; button < kJoystickButtonsPerJoystick; ++button)
            {
                // "joystick 2 button 5" is 330 + 20 * 2 + 5 = 375. The last one, joystick 11
                // button 19, is 569, the highest valid code; more joysticks or buttons would need
                // a larger kKeyCodeCount.
                const int code = kJoystickButtonKeyCode + kJoystickButtonsPerJoystick * joystick + button;
                Add(code, joystick == 0 ? FormatString("joystick button %d", button)
                                        : FormatString("joystick %d button %d", joystick, button));
            }
        }
    }
};

const KeyNameTables& Tables()
{
    // Built on first use, so lookups also work during the static initialisation of other files.
    static const KeyNameTables tables;
    return tables;
}
} // namespace

int KeyNameToKeyCode(const std::string& name)
{
    const auto& codes = Tables().codes;
    // The match is exact, including case and spaces.
    const auto found = codes.find(name);
    return found != codes.end() ? found->second : 0;
}

const std::string& KeyCodeToKeyName(int code)
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::string kNoName;
    const auto& names = Tables().names;
    const auto found = names.find(code);
    return found != names.end() ? found->second : kNoName;
}
