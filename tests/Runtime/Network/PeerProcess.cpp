/*
 * Runs the peer program as a child process and talks to it through two pipes. Send writes commands
 * to the child's standard input; ReadLine is the one place that reads its output, cutting it into
 * the lines kept in m_Lines. The waiting methods search those lines and read more only when they
 * run out, so a line that came early is still found later. Quit, also called by the destructor,
 * ends the child and collects its exit status.
 */
#include "tests/Runtime/Network/PeerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

namespace
{
struct DataFolderHolder
{
    DataFolderHolder()
    {
        // mkdtemp writes the generated name over the X's in this string, which becomes the path
        // only on success. With an empty path the peer program is not run and written stays false.
        std::string pattern = (std::filesystem::temp_directory_path() / "quorva-peers-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern;
        const std::string command = std::string(QUORVA_NETWORK_PEER) + " --write-data " + path + " > /dev/null 2>&1";
        written = !path.empty() && std::system(command.c_str()) == 0;
    }
    ~DataFolderHolder()
    {
        std::error_code ignored;
        // The error_code overload reports failure without throwing, as a destructor must.
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
    bool written = false;
};
} // namespace

const std::string& PeerProcess::DataFolder()
{
    // Built on the first call and removed when the test program exits, so all peers share one
    // folder. The check below runs on every call, so each test that starts a peer reports missing
    // data.
    static const DataFolderHolder holder;
    EXPECT_TRUE(holder.written) << "the peer program did not write its data";
    return holder.path;
}

PeerProcess::PeerProcess()
{
    // Fetched before the fork, so the folder is made and owned by the test process.
    const std::string& folder = DataFolder();
    int input[2];
    int output[2];
    // Close-on-exec keeps these ends out of peers started later; a copy held there would keep this
    // peer's input open after Quit closes it.
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipes for the peer program";
        return;
    }
    // A peer that has ended must fail a write, not end the tests.
    signal(SIGPIPE, SIG_IGN);
    m_Pid = fork();
    if (m_Pid == 0) {
        // The copies made by dup2 do not carry the close-on-exec flag, so the child's standard
        // streams survive execl.
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        execl(QUORVA_NETWORK_PEER, QUORVA_NETWORK_PEER, folder.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips static destructors, which in this copy of the
        // test process would delete the shared data folder.
        _exit(127);
    }
    // The parent must drop the child's ends: while it held the writing end of the output pipe, a
    // read would never see that the peer had ended.
    close(input[0]);
    close(output[1]);
    m_Input = input[1];
    m_Output = output[0];
}

PeerProcess::~PeerProcess()
{
    Quit();
}

void PeerProcess::Quit()
{
    // Makes a second call harmless, such as the destructor's after an explicit Quit, and covers a
    // peer that was never started.
    if (m_Pid <= 0)
        return;
    Send("quit");
    close(m_Input);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    // Polls for up to five seconds, then kills the peer; the blocking waitpid after the kill
    // leaves no zombie behind.
    while (waitpid(m_Pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(m_Output);
    m_Pid = -1;
    m_Input = -1;
    m_Output = -1;
}

void PeerProcess::Send(const std::string& command)
{
    const std::string line = command + "\n";
    // A partial write counts as a failure too, as does sending after Quit, when m_Input is -1.
    if (m_Input < 0 || write(m_Input, line.data(), line.size()) != ssize_t(line.size()))
        ADD_FAILURE() << "the peer program did not take " << command;
}

// Moves one line per call from m_Pending to m_Lines. A read may bring several lines or part of
// one: after "a\nb\nc" two calls return a and b at once, and c waits for its newline. Lines
// already pending are delivered even past the deadline; a closed pipe ends the wait early.
bool PeerProcess::ReadLine(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const std::size_t end = m_Pending.find('\n');
        if (end != std::string::npos) {
            m_Lines.push_back(m_Pending.substr(0, end));
            m_Pending.erase(0, end + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || m_Output < 0)
            return false;
        pollfd output{m_Output, POLLIN, 0};
        if (poll(&output, 1, int(left.count())) <= 0)
            return false;
        char bytes[4096];
        const ssize_t count = read(m_Output, bytes, sizeof(bytes));
        if (count <= 0)
            return false;
        m_Pending.append(bytes, std::size_t(count));
    }
}

// One deadline covers the whole search. Passing the current line count as from limits it to lines
// yet to come.
std::size_t PeerProcess::IndexOf(const std::string& text, std::size_t from)
{
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    for (std::size_t i = from;; ++i) {
        while (i >= m_Lines.size())
            if (!ReadLine(deadline))
                return m_Lines.size();
        if (m_Lines[i].find(text) != std::string::npos)
            return i;
    }
}

std::string PeerProcess::WaitFor(const std::string& text, std::size_t from)
{
    const std::size_t index = IndexOf(text, from);
    return index < m_Lines.size() ? m_Lines[index] : std::string();
}

void PeerProcess::Drain(std::chrono::milliseconds duration)
{
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (ReadLine(deadline)) {
    }
}

// Looks only at lines already read, so a check that something did not happen needs a Drain first.
bool PeerProcess::Has(const std::string& text) const
{
    return std::any_of(m_Lines.begin(), m_Lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Fits commands whose answer repeats them, as "has a50" is answered by "has a50 yes". The line
// count is taken before sending so that an older answer is not mistaken for the new one.
bool PeerProcess::AnswersEventually(const std::string& command, const std::string& answer)
{
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::size_t from = m_Lines.size();
        Send(command);
        const std::string reply = WaitFor(command, from);
        if (reply == answer)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int PeerProcess::StartServer()
{
    Send("server");
    const std::string line = WaitFor("port ");
    // Skips the five characters of "port ", so "port 50000" gives 50000.
    return line.empty() ? 0 : std::atoi(line.c_str() + 5);
}

bool PeerProcess::ConnectTo(PeerProcess& server, int port, int player)
{
    Send("connect " + std::to_string(port));
    // The player number must be the one the server will assign, which follows the order of
    // connecting.
    return !WaitFor("event client player " + std::to_string(player)).empty() &&
           !server.WaitFor("event connected " + std::to_string(player)).empty();
}
