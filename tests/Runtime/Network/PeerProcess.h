#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// One run of the peer program (tests/Runtime/Network/Peer), a player engine
// in a process of its own: commands go to its standard input, its trace
// lines come back from its standard output. Ended with "quit", or killed
// when it does not end.
class PeerProcess
{
public:
    static constexpr std::chrono::seconds kWaitLimit{30};

    // The data the peers run on, written once by the program itself.
    static const std::string& DataFolder();

    PeerProcess();
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    void Send(const std::string& command);
    // Ends the peer ("quit") and waits for it.
    void Quit();
    // The first trace line from the given line on that holds the text, read
    // as it comes; empty when none comes within the wait limit.
    std::string WaitFor(const std::string& text, std::size_t from = 0);
    // The index of that line, or Lines().size() when none came.
    std::size_t IndexOf(const std::string& text, std::size_t from = 0);
    // Reads what comes for a while, for what must not come.
    void Drain(std::chrono::milliseconds duration);
    bool Has(const std::string& text) const;
    // Sends the command until the peer answers with the wanted line.
    bool AnswersEventually(const std::string& command, const std::string& answer);
    const std::vector<std::string>& Lines() const { return m_Lines; }

    // Starts a server and returns its port; 0 when it did not start.
    int StartServer();
    // Connects to the server and waits until both sides know of it.
    bool ConnectTo(PeerProcess& server, int port, int player);

private:
    // False when the deadline passed without a complete line.
    bool ReadLine(std::chrono::steady_clock::time_point deadline);

    pid_t m_Pid = -1;
    int m_Input = -1;
    int m_Output = -1;
    std::string m_Pending;
    std::vector<std::string> m_Lines;
};
