#pragma once
// The contexts of the request under way; the last one pushed is the top.

#include <cstddef>
#include <memory>
#include <vector>

namespace quorva {

class Context;

class ActionStack {
public:
    using Selector = void (Context::*)();

    void push(std::shared_ptr<Context> context);
    // The caller keeps the returned context alive after it leaves the stack.
    std::shared_ptr<Context> pop();
    std::shared_ptr<Context> topElement() const;
    // Sends the selector to every context, bottom first, then empties the stack.
    void clear(Selector selector);
    std::size_t count() const { return m_array.size(); }

private:
    std::vector<std::shared_ptr<Context>> m_array;
};

}  // namespace quorva
