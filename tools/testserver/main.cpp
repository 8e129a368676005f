// testserver: a loopback game server for development and tests. See --help.
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "TestServer.h"

namespace {

// Turns the command line into ServerOptions and a few behaviour switches, starts a TestServer with
// them, and then runs until a stop signal. Two threads share the server: the main thread waits for
// the signal, while a reader thread turns lines of standard input into calls on the server.
// Received messages go out as JSON lines through a callback, under the same mutex as the line that
// names the ports. Order matters: signals are blocked before threads start, the ports are printed
// before the callback is set, and the reader is joined before the server stops.
const char* kHelp =
    "usage: testserver [--listen ADDR] [--port P] [--ws-port Q] [--heartbeat-ms N] [--ack-limit K]\n"
    "                  [--login-code C] [--idle-ms MS] [--max-send-queue BYTES] [--max-send-total BYTES]\n"
    "                  [--max-save BYTES] [--max-log N] [--hang-up] [--silent] [--drop-after-login]\n"
    "\n"
    "No player authentication: a login that names a player id gets that player's save (ids are sequential).\n"
    "Listens on ADDR (default 127.0.0.1, the loopback interface): TCP frames on P, WebSocket at ws://ADDR:Q/ws.\n"
    "P = 0 (the default) picks a free port; Q defaults to P + 1, or a free port when P is 0.\n"
    "The first output line is {\"tcp\":P,\"ws\":Q}. Then one JSON line per message received:\n"
    "  {\"type\":..., \"serial\":..., \"size\":..., \"channel\":\"tcp\"|\"ws\", \"check\":bool, \"keys\":[...]}\n"
    "(check: TCP only; keys: uploads only).\n"
    "\n"
    "  --heartbeat-ms N  send a HearBeat to every connection every N ms (default off)\n"
    "  --ack-limit K     acknowledge only the first K keys of each upload (default all)\n"
    "  --login-code C    answer logins with code C (default 0, success)\n"
    "  --listen ADDR     the address to listen on (default 127.0.0.1; 0.0.0.0: every interface)\n"
    "  --idle-ms MS      close a connection that has sent no whole message for MS ms (default 300000; 0 never)\n"
    "  --max-send-queue BYTES  drop a client with more than BYTES waiting to be sent (default 4194304)\n"
    "  --max-send-total BYTES  over BYTES waiting for all clients, drop those with the most first (default 67108864)\n"
    "  --max-save BYTES  refuse an upload that would make one player's save hold more (default 16777216)\n"
    "  --max-log N       keep the last N received messages in memory (default 10000)\n"
    "  --hang-up         close every new connection at once (WebSocket: after the handshake)\n"
    "  --silent          answer nothing\n"
    "  --drop-after-login  close the connection after answering each login\n"
    "\n"
    "It runs until SIGINT or SIGTERM (or the quit command), also when standard input is closed or\n"
    "is not a terminal (started with & from a script).\n"
    "\n"
    "Control commands on standard input, while it is open, one per line, acting on every open\n"
    "connection:\n"
    "  heartbeat [TICK]  send a HearBeat\n"
    "  split [TICK]      send a HearBeat whose frame arrives in two parts 50 ms apart\n"
    "  badid             send a frame whose header id does not match its payload\n"
    "  oversize          send a frame header declaring an oversized length\n"
    "  drop              close every connection\n"
    "  ack K             acknowledge only K keys from now on (-1: all)\n"
    "  login-code C      answer later logins with code C\n"
    "  hang-up 0|1       close new connections at once, or not\n"
    "  quit              stop the server\n";

// Reads command lines from standard input until it closes or `stop` is set; polls so that the
// reader can be stopped while no line comes.
void ReadCommands(driftholm::testserver::TestServer& server, const std::atomic<bool>& stop) {
  // Holds the bytes after the last newline, because a read can end in the middle of a command.
  std::string pending;
  char buffer[512];
  while (!stop) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    // The 100 ms timeout bounds how long the join in main waits for this thread when no input
    // comes.
    const int ready = poll(&fd, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return;
    if (ready == 0) continue;
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // closed: the server keeps running without its hooks
    pending.append(buffer, static_cast<std::size_t>(n));
    // One read may bring several commands or part of one: "drop\nhea" runs drop and keeps "hea"
    // until the rest arrives. A last line without a newline is not run when the input closes.
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const auto space = line.find(' ');
      // Without a space, find gives npos and substr takes the whole line as the command.
      const std::string cmd = line.substr(0, space);
      const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
      // A missing argument counts as 1, so "hang-up" alone turns hanging up on and "ack" alone
      // acknowledges one key. Text that is not a number gives 0.
      const long long value = rest.empty() ? 1 : std::atoll(rest.c_str());
      if (cmd == "heartbeat") server.SendHeartbeat(value);
      else if (cmd == "split") server.SendSplitFrame(value);
      else if (cmd == "badid") server.SendBadHeaderId();
      else if (cmd == "oversize") server.SendOversizedLength();
      else if (cmd == "drop") server.DropConnections();
      else if (cmd == "ack") server.SetAckLimit(static_cast<int>(value));
      else if (cmd == "login-code") server.SetLoginCode(static_cast<int>(value));
      else if (cmd == "hang-up") server.SetHangUpAtOnce(value != 0);
      else if (cmd == "quit") {
        // The signal is blocked in this thread too, so it stays pending until sigwait in main
        // takes it. Lines after quit are not run.
        kill(getpid(), SIGTERM);  // the main thread stops the server
        return;
      } else if (!cmd.empty()) std::fprintf(stderr, "unknown command: %s\n", cmd.c_str());
    }
  }
}

// Takes the value that follows option i and moves i onto it, so that the caller's loop goes on
// after the value: for "--port 7000" at 1 and 2, i becomes 2 and the loop continues at 3. Ends the
// process with status 2 when no value follows.
int IntArg(int& i, int argc, char** argv) {
  if (i + 1 >= argc) {
    std::fprintf(stderr, "missing value for %s\n", argv[i]);
    std::exit(2);
  }
  return std::atoi(argv[++i]);
}

}  // namespace

// Exit status: 0 after the help or a stop by signal, 1 when the server cannot start, 2 for bad
// arguments.
int main(int argc, char** argv) {
  using namespace driftholm::testserver;
  ServerOptions options;
  bool wsGiven = false;
  int ackLimit = -1;
  int loginCode = 0;
  bool hangUp = false;
  // Stays empty unless an option asks for a special reply; then no reply rule is set at all.
  std::optional<Reply> ruleReply;
  bool onlyLogins = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (arg == "--port") {
      options.tcpPort = IntArg(i, argc, argv);
    } else if (arg == "--ws-port") {
      options.wsPort = IntArg(i, argc, argv);
      wsGiven = true;
    } else if (arg == "--heartbeat-ms") {
      options.heartbeatMs = IntArg(i, argc, argv);
    } else if (arg == "--ack-limit") {
      ackLimit = IntArg(i, argc, argv);
    } else if (arg == "--login-code") {
      loginCode = IntArg(i, argc, argv);
    } else if (arg == "--idle-ms") {
      options.idleTimeoutMs = IntArg(i, argc, argv);
    } else if (arg == "--listen") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "missing value for --listen\n");
        return 2;
      }
      options.listenAddress = argv[++i];
    } else if (arg == "--max-send-total") {
      // The lower bound of 1 comes before the cast, since a negative number turned into size_t
      // would become a huge limit.
      options.maxTotalSendQueueBytes = static_cast<std::size_t>(std::max(1, IntArg(i, argc, argv)));
    } else if (arg == "--max-save") {
      options.maxSaveBytes = static_cast<std::size_t>(std::max(1, IntArg(i, argc, argv)));
    } else if (arg == "--max-send-queue") {
      options.maxSendQueueBytes = static_cast<std::size_t>(std::max(1, IntArg(i, argc, argv)));
    } else if (arg == "--max-log") {
      options.maxReceivedLog = static_cast<std::size_t>(std::max(1, IntArg(i, argc, argv)));
    } else if (arg == "--hang-up") {
      hangUp = true;
    } else if (arg == "--silent") {
      // This option and --drop-after-login write the same two variables, so the later one on the
      // command line wins.
      ruleReply = Reply::Silent;
      onlyLogins = false;
    } else if (arg == "--drop-after-login") {
      ruleReply = Reply::AnswerThenDrop;
      onlyLogins = true;
    } else {
      std::fprintf(stderr, "unknown argument %s\n%s", arg.c_str(), kHelp);
      return 2;
    }
  }
  // Done after the loop so that the order of --port and --ws-port does not matter. Port 7000 alone
  // gives 7001 for WebSocket; with port 0 there is no number yet to add 1 to.
  if (!wsGiven && options.tcpPort != 0) options.wsPort = options.tcpPort + 1;

  // The stop signals are taken by the main thread alone, whichever thread they reach.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before any thread is created: new threads inherit the mask, and a thread that left
  // these signals unblocked could receive one and end the process by the default action.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  TestServer server(options);
  try {
    server.Start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "testserver: cannot listen: %s\n", e.what());
    return 1;
  }
  server.SetAckLimit(ackLimit);
  server.SetLoginCode(loginCode);
  server.SetHangUpAtOnce(hangUp);
  if (ruleReply) {
    // The rule holds copies of both values. With --drop-after-login a LoginRequest gets
    // AnswerThenDrop and other messages get Answer; with --silent every message gets Silent.
    server.SetReplyRule([reply = *ruleReply, onlyLogins](const ReceivedMessage& m) {
      return !onlyLogins || m.type == "LoginRequest" ? reply : Reply::Answer;
    });
  }
  // Static, so the callback below can use it without capturing it.
  static std::mutex out;
  {
    std::lock_guard lock(out);
    // The ports are asked from the server after Start, because a requested 0 is not the port in
    // use. The flush matters when stdout is a pipe, where a script waiting for this line would
    // otherwise not see it.
    std::printf("{\"tcp\":%d,\"ws\":%d}\n", server.TcpPort(), server.WsPort());
    std::fflush(stdout);
  }
  // Set only now, so that no message line can come before the ports line.
  server.SetOnReceived([](const ReceivedMessage& m) {
    std::lock_guard lock(out);
    std::printf("%s\n", m.ToJson().c_str());
    std::fflush(stdout);
  });

  std::atomic<bool> stopReading{false};
  std::thread reader([&server, &stopReading] { ReadCommands(server, stopReading); });
  int signal = 0;
  // A nonzero result is an error and not a signal, so the wait is repeated.
  while (sigwait(&stopSignals, &signal) != 0) {
  }
  // The reader uses the server and this flag by reference, so it has to finish before the server
  // is stopped and both go out of scope.
  stopReading = true;
  reader.join();
  server.Stop();
  return 0;
}
