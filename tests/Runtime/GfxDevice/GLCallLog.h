#pragma once

#include <string>
#include <type_traits>
#include <vector>

// What the recording GL tables share: each call written down as
// "Name arg arg ...". Pointers show as "ptr" or "null", floats without
// trailing zeros. Each recorder (the template argument) keeps its own log.
template <class Recorder> class GLCallLog
{
public:
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    // The calls whose text starts with prefix.
    static std::vector<std::string> Matching(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& call : Calls())
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

protected:
    template <class... Args> static std::string ArgsText(Args... args)
    {
        std::string text;
        ((text += " " + ArgText(args)), ...);
        return text;
    }
    template <class T> static std::string ArgText(T value)
    {
        if constexpr (std::is_pointer_v<T>)
            return value == nullptr ? "null" : "ptr";
        else if constexpr (std::is_floating_point_v<T>)
        {
            std::string text = std::to_string(value);
            return text.substr(0, text.find_last_not_of('0') + 1);
        }
        else
            return std::to_string(value);
    }
    static void Record(const char* name, const std::string& args) { Calls().push_back(name + args); }
};
