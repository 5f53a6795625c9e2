/*
 * Drives a Chromium child process over the DevTools pipe protocol. The constructor forks Chromium
 * with the pipes on descriptors 3 and 4, attaches to its page and enables the runtime, page and
 * log domains. send writes each command as NUL-terminated JSON with a rising id. wait_for reads
 * the reply pipe into pending_, splits it at NUL bytes and returns the result whose id matches;
 * every message without an id goes to note, which keeps it in events_ and turns page errors into
 * text in errors_. stop closes the pipes and ends the browser's process group, from the destructor
 * or from a failing constructor.
 */
#include "devtools_browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "picture_tools.h"

namespace orrery::testing {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Pushes six bits per alphabet character into an accumulator and emits a byte whenever eight or
// more are held; any other character, including '=' padding and line breaks, is skipped. Example:
// "TQ==" gives 19 and 16, twelve bits, one byte 0x4D; the four bits left over are dropped.
std::string decode_base64(const std::string& in) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : in) {
        int v = value(c);
        if (v < 0) continue;
        // Older bits may shift out of the unsigned value and wrap away harmlessly, since only the
        // low count+8 bits are ever read.
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

// The key's code and Windows key number, which Chromium wants besides its
// name; printable keys also carry their text.
struct KeyInfo {
    const char* key;
    const char* code;
    int number;
    const char* text;
};
// press finds keys here by name; an entry with empty text is sent as rawKeyDown, without text.
constexpr KeyInfo KEYS[] = {
    {"ArrowRight", "ArrowRight", 39, ""}, {"ArrowLeft", "ArrowLeft", 37, ""}, {"Home", "Home", 36, ""},
    {"End", "End", 35, ""},               {" ", "Space", 32, " "},            {"+", "Equal", 187, "+"},
    {"-", "Minus", 189, "-"},             {"Enter", "Enter", 13, "\r"},          {"l", "KeyL", 76, "l"},
    {"c", "KeyC", 67, "c"},               {"v", "KeyV", 86, "v"},
};

}  // namespace

DevtoolsBrowser::DevtoolsBrowser(const std::string& chromium, int width, int height) {
    // A browser that has gone away shows as a failed write, not as a signal
    // that ends the test binary.
    signal(SIGPIPE, SIG_IGN);
    // Close-on-exec keeps the parent's ends out of any other child; the child's copies on 3 and 4
    // are made by F_DUPFD and dup2, which do not carry the flag, so they survive execv.
    int to_child[2], from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    if (pipe2(from_child, O_CLOEXEC) != 0) {
        close(to_child[0]), close(to_child[1]);
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    }
    // The log path and arguments are built before fork, so the child only opens, duplicates and
    // closes descriptors before execv.
    const std::string log = (profile_ / "chromium.log").string();
    std::vector<std::string> argv = chromium_command(chromium, profile_.path());
    argv.insert(argv.end(), {"--remote-debugging-pipe",
                             "--window-size=" + std::to_string(width) + "," + std::to_string(height), "about:blank"});
    std::vector<char*> args;
    // args points into the strings of argv, which stays alive in this scope until execv.
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
    if (pid_ == 0) {
        // A process group of its own, so that the browser and every process
        // it starts can be ended together. The pipes go to descriptors 3 and
        // 4, where Chromium looks for them (moved out of the way first, in
        // case they already sit there).
        setpgid(0, 0);
        int in = fcntl(to_child[0], F_DUPFD, 10), out = fcntl(from_child[1], F_DUPFD, 10);
        int null_fd = ::open("/dev/null", O_RDONLY);
        int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Exit status 126 marks a failed setup and 127 a failed exec; the parent sees either as a
        // closed pipe.
        if (in < 0 || out < 0 || null_fd < 0 || log_fd < 0) _exit(126);
        if (dup2(null_fd, 0) < 0 || dup2(log_fd, 1) < 0 || dup2(log_fd, 2) < 0 || dup2(in, 3) < 0 ||
            dup2(out, 4) < 0)
            _exit(126);
        // When close_range fails, the loop closes descriptors up to 1024 one by one.
        if (close_range(5, ~0u, 0) != 0)
            for (int fd = 5; fd < 1024; ++fd) close(fd);
        execv(chromium.c_str(), args.data());
        _exit(127);
    }
    setpgid(pid_, pid_);  // as the child does, whichever runs first
    close(to_child[0]);
    close(from_child[1]);
    to_browser_ = to_child[1];
    from_browser_ = from_child[0];

    // From here a child exists, and a constructor that throws gets no destructor call, so stop
    // must run before rethrowing.
    try {
        // The page the browser opened with: attach to it and hear what it says.
        json targets = call("Target.getTargets");
        std::string target;
        // If several pages are listed, the last one wins.
        for (const json& t : targets["targetInfos"])
            if (t["type"] == "page") target = t["targetId"];
        if (target.empty()) throw std::runtime_error("the browser shows no page");
        // No session exists yet, so this goes to the browser itself; send has just set next_id_ to
        // this command's id, which the wait below matches.
        send("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}, false);
        json attached = wait_for(next_id_, "", std::chrono::seconds(60));
        // Every later page command carries this session id.
        session_ = attached["sessionId"];
        call("Runtime.enable");
        call("Page.enable");
        call("Log.enable");
        call("Emulation.setDeviceMetricsOverride",
             {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
    } catch (...) {
        stop();
        throw;
    }
}

DevtoolsBrowser::~DevtoolsBrowser() { stop(); }

void DevtoolsBrowser::stop() {
    if (to_browser_ >= 0) close(to_browser_);
    if (from_browser_ >= 0) close(from_browser_);
    to_browser_ = from_browser_ = -1;
    // No child, or one already stopped, so a second call only closes nothing.
    if (pid_ <= 0) return;
    // With its pipe closed the browser quits; after a grace period it is
    // stopped. Its helpers are ended with it, by its process group, while
    // the browser is not yet reaped and so still holds the group's number.
    siginfo_t info{};
    // Polls for about five seconds (50 × 100 ms); WNOWAIT leaves the exited child unreaped, so its
    // group number stays valid for the kill below.
    for (int i = 0; i < 50; ++i) {
        info.si_pid = 0;
        if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The negative pid signals the whole group, including helpers still running after the browser
    // itself exited.
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void DevtoolsBrowser::send(const std::string& method, const json& params, bool to_page) {
    // The id is raised before use, so next_id_ always names the latest command; call relies on
    // this to wait for its answer.
    json message = {{"id", ++next_id_}, {"method", method}, {"params", params}};
    if (to_page && !session_.empty()) message["sessionId"] = session_;
    std::string text = message.dump();
    // The NUL byte frames each message on the pipe; wait_for splits incoming text on the same
    // byte.
    text.push_back('\0');
    for (std::size_t done = 0; done < text.size();) {
        ssize_t n = write(to_browser_, text.data() + done, text.size() - done);
        // Interrupted writes are retried and short writes continue from where they stopped.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("the browser stopped listening: " + std::string(std::strerror(errno)));
        done += static_cast<std::size_t>(n);
    }
}

void DevtoolsBrowser::note(const json& message) {
    const std::string method = message.value("method", "");
    const json& p = message.contains("params") ? message["params"] : json::object();
    if (method == "Runtime.consoleAPICalled") {
        const std::string type = p.value("type", "");
        if (type == "error" || type == "assert") {
            std::string text = "console." + type + ":";
            // Values are dumped as JSON, so strings appear quoted; arguments without a value fall
            // back to their description.
            for (const json& arg : p["args"]) text += " " + (arg.contains("value") ? arg["value"].dump() : arg.value("description", "?"));
            errors_.push_back(text);
        }
    } else if (method == "Runtime.exceptionThrown") {
        const json& d = p["exceptionDetails"];
        std::string text = "uncaught: " + d.value("text", "");
        if (d.contains("exception")) text += " " + d["exception"].value("description", "");
        text += " (line " + std::to_string(d.value("lineNumber", 0) + 1) + ")";
        errors_.push_back(text);
    } else if (method == "Log.entryAdded") {
        const json& e = p["entry"];
        if (e.value("level", "") == "error") errors_.push_back("log: " + e.value("text", "") + " " + e.value("url", ""));
    }
    // Every event is kept, even those turned into errors, for wait_for to scan.
    events_.push_back(message);
}

// Ids start at 1, so an id of -1 matches no reply and the call waits for the event alone; replies
// with other ids are read and dropped.
json DevtoolsBrowser::wait_for(long long id, const std::string& event, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // seen lives across rounds, so each stored event is checked once, including those note adds
    // during this wait.
    for (std::size_t seen = 0;;) {
        // Events already heard count too: one can arrive before the answer
        // to the command that caused it.
        for (; !event.empty() && seen < events_.size(); ++seen)
            if (events_[seen].value("method", "") == event) return events_[seen]["params"];
        std::size_t end = pending_.find('\0');
        if (end != std::string::npos) {
            json message = json::parse(pending_.substr(0, end));
            pending_.erase(0, end + 1);
            if (message.contains("id")) {
                if (message["id"] == id) {
                    if (message.contains("error")) throw std::runtime_error("DevTools: " + message["error"].dump());
                    return message["result"];
                }
            } else {
                note(message);
            }
            continue;
        }
        // The time left is recomputed each round, so a poll timeout comes back here and throws.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            throw std::runtime_error("the browser did not answer in time" +
                                     (event.empty() ? std::string() : " (waiting for " + event + ")"));
        pollfd fd{from_browser_, POLLIN, 0};
        int ready = poll(&fd, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        // A zero from poll means the time ran out; looping reaches the deadline check.
        if (ready <= 0) continue;
        char buf[65536];
        ssize_t n = read(from_browser_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // A read of zero is end of file: the browser has closed its end.
        if (n <= 0) throw std::runtime_error("the browser closed its pipe (see its log in " + profile_.path().string() + ")");
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

json DevtoolsBrowser::call(const std::string& method, const json& params, std::chrono::milliseconds limit) {
    send(method, params, true);
    return wait_for(next_id_, "", limit);
}

void DevtoolsBrowser::open(const std::string& url) {
    // Clearing events keeps a load event from an earlier page from ending this wait; errors_ is
    // kept.
    events_.clear();
    json r = call("Page.navigate", {{"url", url}});
    if (r.contains("errorText")) throw std::runtime_error("cannot open " + url + ": " + r["errorText"].dump());
    // A new fragment of the page that is open loads nothing: the page hears
    // of it as a hash change.
    if (!r.contains("loaderId")) return;
    wait_for(-1, "Page.loadEventFired", std::chrono::seconds(60));
}

json DevtoolsBrowser::evaluate(const std::string& expression) {
    json r = call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}});
    if (r.contains("exceptionDetails")) throw std::runtime_error("script failed: " + expression);
    // returnByValue makes the result plain JSON; a result with no value, such as undefined, comes
    // back as null.
    return r["result"].value("value", json());
}

void DevtoolsBrowser::press(const std::string& key) {
    const KeyInfo* info = nullptr;
    for (const KeyInfo& k : KEYS)
        if (key == k.key) info = &k;
    if (!info) throw std::runtime_error("no such key here: " + key);
    // Printable keys are sent as keyDown with their text so they type; the others as rawKeyDown.
    json down = {{"type", *info->text ? "keyDown" : "rawKeyDown"},
                 {"key", info->key},
                 {"code", info->code},
                 {"windowsVirtualKeyCode", info->number},
                 {"text", info->text}};
    call("Input.dispatchKeyEvent", down);
    call("Input.dispatchKeyEvent",
         {{"type", "keyUp"}, {"key", info->key}, {"code", info->code}, {"windowsVirtualKeyCode", info->number}});
}

void DevtoolsBrowser::prefer_reduced_motion(bool reduce) {
    // An empty value removes the emulated preference again.
    call("Emulation.setEmulatedMedia",
         {{"features", json::array({{{"name", "prefers-reduced-motion"}, {"value", reduce ? "reduce" : ""}}})}});
}

std::string DevtoolsBrowser::print_to_pdf(double width_inches, double height_inches) {
    json r = call("Page.printToPDF", {{"paperWidth", width_inches},
                                      {"paperHeight", height_inches},
                                      {"printBackground", true},
                                      {"preferCSSPageSize", false}});
    // A result without data decodes to an empty string.
    return decode_base64(r.value("data", ""));
}

std::string DevtoolsBrowser::print_to_pdf_on_its_paper() {
    json r = call("Page.printToPDF", {{"printBackground", true}, {"preferCSSPageSize", true}});
    return decode_base64(r.value("data", ""));
}

std::string DevtoolsBrowser::screenshot() {
    json r = call("Page.captureScreenshot", {{"format", "png"}});
    return decode_base64(r.value("data", ""));
}

}  // namespace orrery::testing
