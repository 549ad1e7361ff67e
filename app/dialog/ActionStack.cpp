#include "app/dialog/ActionStack.h"

#include "app/dialog/Context.h"

namespace quorva {

void ActionStack::push(std::shared_ptr<Context> context)
{
    if (context)
        m_array.push_back(std::move(context));
}

std::shared_ptr<Context> ActionStack::pop()
{
    if (m_array.empty())
        return nullptr;
    std::shared_ptr<Context> top = std::move(m_array.back());
    m_array.pop_back();
    return top;
}

std::shared_ptr<Context> ActionStack::topElement() const
{
    return m_array.empty() ? nullptr : m_array.back();
}

void ActionStack::clear(Selector selector)
{
    // A context's selector may reach back into the handler; walk a copy so
    // the stack is never iterated while it changes.
    const std::vector<std::shared_ptr<Context>> contexts = m_array;
    for (const std::shared_ptr<Context>& context : contexts)
        ((*context).*selector)();
    m_array.clear();
}

}  // namespace quorva
