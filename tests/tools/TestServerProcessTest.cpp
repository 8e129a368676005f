// The test server as a program: it stays up until it is told to stop, whatever its standard input.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// A descriptor of -1 is not open, and a tcpPort of 0 means no port was read, which the tests
// assert against before going on. The test that launched the server closes the descriptors and
// ends the process.
struct Server {
  pid_t pid = -1;
  int out = -1;     // its standard output
  int in = -1;      // its standard input, when given as a pipe
  int tcpPort = 0;
};

// Starts the server with its input from /dev/null, or from a pipe we hold.
Server Launch(bool inputPipe) {
  Server s;
  int outPipe[2], inPipe[2] = {-1, -1};
  EXPECT_EQ(pipe(outPipe), 0);
  if (inputPipe) {
    EXPECT_EQ(pipe(inPipe), 0);
  }
  s.pid = fork();
  if (s.pid == 0) {
    int input = inputPipe ? inPipe[0] : open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    dup2(outPipe[1], STDOUT_FILENO);
    close(outPipe[0]);
    // Without this the server would itself hold the writing end of its own input, and would never
    // see the end of input when the test closes its side.
    if (inputPipe) close(inPipe[1]);
    // Port 0 names no fixed port, so the real one has to be read from the first output line.
    execl(DRIFTHOLM_TESTSERVER_BIN, "testserver", "--port", "0", static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and buffered output the child
    // inherited from the test process.
    _exit(127);
  }
  // With the parent's copy closed, a server that dies early ends the read below at once instead of
  // leaving it to the timeout.
  close(outPipe[1]);
  s.out = outPipe[0];
  if (inputPipe) {
    close(inPipe[0]);
    s.in = inPipe[1];
  }
  // The first line names the ports.
  std::string line;
  char c;
  // Bytes are taken one at a time, so nothing after the first newline is consumed. The wait is up
  // to 5 seconds for each byte; a timeout or end of output also ends the loop.
  pollfd fd{s.out, POLLIN, 0};
  while (line.find('\n') == std::string::npos && poll(&fd, 1, 5000) > 0 && read(s.out, &c, 1) == 1) line += c;
  const auto at = line.find("\"tcp\":");
  // The searched text is six characters long, so the offset lands just after the colon.
  if (at != std::string::npos) s.tcpPort = std::atoi(line.c_str() + at + 6);
  return s;
}

// With WNOHANG, 0 means the child has not ended. If it has, this call collects its status, and
// ExitCode can't get it afterwards.
bool Running(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

bool Accepts(int port) {
  int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(sock);
  return ok;
}

// The exit status once it has ended, or -1 when it is still running after `seconds`.
int ExitCode(pid_t pid, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    // Death by a signal gives 128, so it can't pass for a clean exit with 0.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The time is up: the process is killed and waited for, so neither it nor a zombie outlives the
  // test.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

}  // namespace

TEST(TestServerProgram, KeepsRunningWithItsInputClosedUntilSignalled) {
  // Both signals end a process by default, which ExitCode would give as 128. Expecting 0 therefore
  // asks that the server handles them and exits by itself.
  for (int signal : {SIGTERM, SIGINT}) {
    Server s = Launch(false);
    ASSERT_GT(s.tcpPort, 0);
    // /dev/null gives end of input at once; the pause leaves time for a server that would stop on
    // it to do so.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(Running(s.pid)) << "stopped when its input closed";
    EXPECT_TRUE(Accepts(s.tcpPort));
    kill(s.pid, signal);
    EXPECT_EQ(ExitCode(s.pid, 10), 0) << signal;
    close(s.out);
  }
}

TEST(TestServerProgram, CommandsStillComeOnAnOpenInput) {
  Server s = Launch(true);
  ASSERT_GT(s.tcpPort, 0);
  ASSERT_EQ(write(s.in, "heartbeat 3\n", 12), 12);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(Running(s.pid));
  ASSERT_EQ(write(s.in, "quit\n", 5), 5);
  EXPECT_EQ(ExitCode(s.pid, 10), 0);
  close(s.in);
  close(s.out);
}

TEST(TestServerProgram, ClosingAnOpenInputLeavesItRunning) {
  Server s = Launch(true);
  ASSERT_GT(s.tcpPort, 0);
  // This is the last writing end, so the server now reads end of input.
  close(s.in);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(Running(s.pid));
  EXPECT_TRUE(Accepts(s.tcpPort));
  kill(s.pid, SIGTERM);
  EXPECT_EQ(ExitCode(s.pid, 10), 0);
  close(s.out);
}

TEST(TestServerProgram, ItsHelpSaysItAuthenticatesNoOneAndWhereItListens) {
  FILE* pipe = popen((std::string(DRIFTHOLM_TESTSERVER_BIN) + " --help").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string help;
  char buffer[1024];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) help.append(buffer, got);
  // pclose gives the status in the form of waitpid, where 0 means a normal exit with code 0.
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_NE(help.find("No player authentication"), std::string::npos) << help;
  EXPECT_NE(help.find("--listen ADDR"), std::string::npos) << help;
  EXPECT_NE(help.find("default 127.0.0.1"), std::string::npos) << help;
}
