#pragma once

#include <set>
#include <string>

// Messages of building a shader, kept with the shader rather than logged. A
// message equal in line and text to one already held is not added again.
class ShaderErrors
{
public:
    struct Message
    {
        std::string text;
        std::string file;
        int line = -1;
        bool isWarning = false;
        bool keep = false;

        friend bool operator<(const Message& a, const Message& b)
        {
            return a.line != b.line ? a.line < b.line : a.text < b.text;
        }
    };

    // line -1 when the message belongs to no line.
    void Add(const std::string& text, int line, bool isWarning, bool keep = false);
    bool HasErrors() const;
    // Drops every message whose keep flag is clear.
    void RemoveTransient();
    const std::set<Message>& GetMessages() const { return m_Messages; }
    bool IsEmpty() const { return m_Messages.empty(); }

private:
    std::set<Message> m_Messages;
};
