// Headless Chromium driven the way a person uses a page: it opens the page,
// presses keys, reads what the page shows and takes screenshots, and hears
// every console message and uncaught error. It speaks the DevTools protocol
// over the pair of pipes Chromium offers (--remote-debugging-pipe), so no
// port is opened and nothing reaches the network.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/scratch_dir.h"

namespace orrery::testing {

class DevtoolsBrowser {
public:
    // Starts Chromium with a profile of its own and a window of the given
    // size, and attaches to its page. Throws std::runtime_error when that
    // fails.
    DevtoolsBrowser(const std::string& chromium, int width, int height);
    ~DevtoolsBrowser();  // ends the browser and everything it started
    DevtoolsBrowser(const DevtoolsBrowser&) = delete;
    DevtoolsBrowser& operator=(const DevtoolsBrowser&) = delete;

    // A command to the page; returns its result, throws std::runtime_error
    // on a protocol error or after `limit` without an answer.
    nlohmann::json call(const std::string& method, const nlohmann::json& params = nlohmann::json::object(),
                        std::chrono::milliseconds limit = std::chrono::seconds(60));

    // Opens url and waits for its load event.
    void open(const std::string& url);
    // The value of a script expression in the page.
    nlohmann::json evaluate(const std::string& expression);
    // A key pressed and released, as from the keyboard: "ArrowRight", "End",
    // " ", "l" and so on.
    void press(const std::string& key);
    // Whether the page is told that its reader prefers reduced motion.
    void prefer_reduced_motion(bool reduce);
    // The visible part of the page as PNG bytes.
    std::string screenshot();
    // The page printed on paper of the given size (inches), with its print
    // style sheet and the page's own margins, as PDF bytes.
    std::string print_to_pdf(double width_inches, double height_inches);
    // The page printed on the paper its style sheet asks for (@page size).
    std::string print_to_pdf_on_its_paper();

    // Console messages of the kinds "error" and "assert", and uncaught
    // exceptions, as text, since the browser started.
    const std::vector<std::string>& errors() const { return errors_; }

private:
    void send(const std::string& method, const nlohmann::json& params, bool to_page);
    nlohmann::json wait_for(long long id, const std::string& event, std::chrono::milliseconds limit);
    void note(const nlohmann::json& message);
    void stop();

    ScratchDir profile_{"chromium"};
    pid_t pid_ = -1;
    int to_browser_ = -1;
    int from_browser_ = -1;
    std::string pending_;
    std::string session_;
    long long next_id_ = 0;
    std::vector<nlohmann::json> events_;
    std::vector<std::string> errors_;
};

}  // namespace orrery::testing
