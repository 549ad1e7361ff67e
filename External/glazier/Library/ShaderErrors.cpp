/*
 * Keeps messages in a set ordered by line and then text; adding an equal one leaves the first in
 * place, with its own warning and keep flags.
 */
#include "External/glazier/Library/ShaderErrors.h"

void ShaderErrors::Add(const std::string& text, int line, bool isWarning, bool keep)
{
    m_Messages.insert(Message {text, std::string(), line, isWarning, keep});
}

bool ShaderErrors::HasErrors() const
{
    for (const Message& message : m_Messages)
        if (!message.isWarning)
            return true;
    return false;
}

void ShaderErrors::RemoveTransient()
{
    std::erase_if(m_Messages, [](const Message& message) { return !message.keep; });
}
