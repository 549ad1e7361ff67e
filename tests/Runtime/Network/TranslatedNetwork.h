#pragma once

#include <string>

// Three network namespaces of this process's own: "inside" behind a router
// that translates its addresses (masquerade) onto the "outside" link.
// Inside is 10.145.1.2, the router's outside address 10.145.2.1, outside
// 10.145.2.2. Creating them needs root and the ip and nft tools; Error()
// says what was missing. Removed again on destruction.
class TranslatedNetwork
{
public:
    TranslatedNetwork();
    ~TranslatedNetwork();
    TranslatedNetwork(const TranslatedNetwork&) = delete;
    TranslatedNetwork& operator=(const TranslatedNetwork&) = delete;

    // Empty when the namespaces are ready.
    const std::string& Error() const { return m_Error; }

    // Sockets opened while entered belong to that namespace for good.
    class Entered
    {
    public:
        Entered(const TranslatedNetwork& network, bool inside);
        ~Entered();
        Entered(const Entered&) = delete;
        Entered& operator=(const Entered&) = delete;

    private:
        int m_Previous = -1;
    };

private:
    std::string Name(const char* role) const;
    bool Run(const std::string& command);

    std::string m_Prefix;
    std::string m_Error;
};
