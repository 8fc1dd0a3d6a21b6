// Resumable range transfers against the static server with fault injection (what `vantage
// serve` runs) and against hand-written answers. Every completed file must equal the served one.
#include "engine/async/Task.h"
#include "engine/web/DigestHeaders.h"
#include "net/tooling/StaticServer.h"
#include "web/ScriptedServer.h"
#include "web/TransferFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::RangeTransfer;
using engine::RangeTransferOptions;
using engine::RangeTransferStatus;
using vantage::tooling::FaultKind;
using vtest::Pattern;
using vtest::ReadText;
using vtest::WriteText;

// Gives a test its own server over the fixture's root with a 1000-byte file. RangeTransfer runs
// against it, and the tests compare the file on disk, the result's counters and the server's
// request count. Faults added to the server change how it answers.
class RangeTransferTest : public vtest::TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        served = Pattern(1000);
        Serve(served);
        // The server is built on the base fixture's root, so the base SetUp has to run first;
        // TearDown goes the other way round and drops the server before the base.
        server = std::make_unique<vantage::tooling::StaticServer>(root);
        server->Start();
    }
    void TearDown() override {
        engine::WebRequest::DropIdleConnections();  // so the server stops without waiting on them
        server.reset();
        TransferTest::TearDown();
    }
    std::string Url() const { return server->BaseUrl() + "file.bin"; }
    // Counts size requests as well as range requests: a plain fetch comes to 2, a file that is
    // already whole to 1.
    int Requests() const { return server->RequestCount("/file.bin"); }

    // The expected bytes. A test that calls Serve again with other content leaves this copy as it
    // was, and has to compare with its own string.
    std::string served;
    std::unique_ptr<vantage::tooling::StaticServer> server;
};

TEST_F(RangeTransferTest, FetchesAWholeFileAndKeepsNoRecord) {
    std::vector<uint64_t> progress;
    auto t = RangeTransfer::Start(Url(), target);
    // The callback is set after Start, so the test relies on the bytes arriving later, while Run
    // drives the transfer.
    t->onProgress = [&](const RangeTransfer& x) { progress.push_back(x.length()); };
    auto r = Run(*t);
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    EXPECT_EQ(OnDisk(), served);
    EXPECT_EQ(r.fetched, 1000u);
    EXPECT_EQ(r.total, 1000u);
    EXPECT_FALSE(r.wasComplete);
    EXPECT_EQ(t->progress(), 1.0f);
    ASSERT_FALSE(progress.empty());
    // The last report must carry the final length; how many reports come before it is left open.
    EXPECT_EQ(progress.back(), 1000u);
    EXPECT_FALSE(fs::exists(Record()));
    EXPECT_EQ(Requests(), 2);  // the size request and one range request
}

// The body handed over is the whole file, whatever part of it was fetched: all 1000 bytes after a
// resume at 300, and also when nothing had to be fetched.
TEST_F(RangeTransferTest, ReadBackWhenDoneHandsTheBytesOverWithTheCompletion) {
    struct Case {
        const char* name;
        bool readBack;
        std::string onDisk;  // before the start
    };
    for (const Case& c : {Case{"fetched", true, ""}, Case{"resumed", true, served.substr(0, 300)},
                          Case{"whole already", true, served}, Case{"not asked for", false, ""}}) {
        std::error_code ec;
        // The case before may have left a whole file. Without the removal "not asked for" would
        // start from the complete file of "whole already" and fetch nothing.
        fs::remove(target, ec);
        if (!c.onDisk.empty()) WriteText(target, c.onDisk);
        RangeTransferOptions options;
        options.readBackWhenDone = c.readBack;
        auto t = RangeTransfer::Start(Url(), target, options);
        auto r = Run(*t);
        ASSERT_EQ(r.status, RangeTransferStatus::Completed) << c.name << ": " << r.error;
        auto body = t->TakeBody();
        if (!c.readBack) {
            EXPECT_FALSE(body) << c.name;
            continue;
        }
        ASSERT_TRUE(body) << c.name << ": " << t->readBackError();
        EXPECT_EQ(std::string(body->begin(), body->end()), served) << c.name;
        // TakeBody hands the bytes over, so a second call comes back empty while the file on disk
        // is untouched.
        EXPECT_FALSE(t->TakeBody()) << c.name << ": taken once";
        EXPECT_EQ(OnDisk(), served) << c.name << ": the file stays";
    }
}

TEST_F(RangeTransferTest, ResumesFromTheBytesOnDisk) {
    // The two ends and a middle: 1 byte on disk leaves 999 to fetch, 999 leave a single one. No
    // resume record is written beside the file, so the bytes alone must be enough to resume.
    for (size_t prefix : {1u, 400u, 999u}) {
        WriteText(target, served.substr(0, prefix));
        uint64_t from = 0;
        auto t = RangeTransfer::Start(Url(), target);
        // onFetch sees the length before new bytes are added, which makes it the offset the
        // transfer resumes from.
        t->onFetch = [&](const RangeTransfer& x) { from = x.length(); };
        auto r = Run(*t);
        ASSERT_EQ(r.status, RangeTransferStatus::Completed) << prefix << ": " << r.error;
        EXPECT_EQ(from, prefix);
        // Bytes already on disk do not count as fetched: with 400 there, 600 remain.
        EXPECT_EQ(r.fetched, 1000 - prefix) << prefix;
        EXPECT_EQ(OnDisk(), served) << prefix;
    }
}

TEST_F(RangeTransferTest, AWholeFileIsNotFetchedAgain) {
    WriteText(target, served);
    int progressCalls = 0, fetches = 0;
    auto t = RangeTransfer::Start(Url(), target);
    t->onProgress = [&](const RangeTransfer&) { ++progressCalls; };
    t->onFetch = [&](const RangeTransfer&) { ++fetches; };
    auto r = Run(*t);
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    EXPECT_TRUE(r.wasComplete);
    EXPECT_EQ(r.fetched, 0u);
    // One sum checks both counters: with nothing to fetch, neither callback may run.
    EXPECT_EQ(progressCalls + fetches, 0);
    // The size request alone shows that the 1000 bytes on disk are the whole file.
    EXPECT_EQ(Requests(), 1);
}

TEST_F(RangeTransferTest, ALongerLocalFileIsTruncatedAndFetchedAgain) {
    // The content differs from the served bytes, so merely cutting the file to 1000 bytes would
    // fail the comparison below. It has to be fetched from zero.
    WriteText(target, Pattern(1500, 7));
    vtest::LogRecorder log;
    auto r = Fetch(Url());
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    EXPECT_EQ(OnDisk(), served);
    EXPECT_EQ(r.fetched, 1000u);
    EXPECT_TRUE(log.Contains("holds 1500 bytes, more than the server's 1000; fetching it again from zero"));
}

TEST_F(RangeTransferTest, AServerWithoutRangesRestartsTheFileFromZero) {
    server->AddFault({FaultKind::NoRange, "/file.bin", 0, 0, -1});
    WriteText(target, served.substr(0, 400));
    vtest::LogRecorder log;
    auto r = Fetch(Url());
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    EXPECT_EQ(r.httpCode, 200);
    EXPECT_EQ(OnDisk(), served);
    // 1000 and not 600: the 400 bytes on disk are given up, because an answer of 200 carries the
    // file from its start and appending it would repeat them.
    EXPECT_EQ(r.fetched, 1000u);
    EXPECT_TRUE(log.Contains("instead of the missing part"));
}

TEST_F(RangeTransferTest, ADroppedConnectionResumesFromTheBytesOnDisk) {
    // The fault spoils the first fetch only; the second one below completes although the faults
    // are not cleared in between.
    server->AddFault({FaultKind::Drop, "/file.bin", 0, 0, 1});
    auto first = Fetch(Url());
    EXPECT_EQ(first.status, RangeTransferStatus::Failed);
    EXPECT_EQ(first.length, 500u);
    EXPECT_EQ(OnDisk(), served.substr(0, 500));
    // A failed transfer leaves its record beside the partial file, while a completed one removes
    // it.
    EXPECT_TRUE(fs::exists(Record()));

    auto second = Fetch(Url());
    ASSERT_EQ(second.status, RangeTransferStatus::Completed) << second.error;
    EXPECT_EQ(second.fetched, 500u);
    EXPECT_EQ(OnDisk(), served);
}

TEST_F(RangeTransferTest, AFileChangedBetweenTwoRunsStartsAgain) {
    // The failed run leaves a partial file together with its record, which is what the next run
    // compares with the server.
    server->AddFault({FaultKind::Drop, "/file.bin", 0, 0, 1});
    EXPECT_EQ(Fetch(Url()).status, RangeTransferStatus::Failed);
    // With equal lengths the size cannot give the change away. If it went unnoticed, the file
    // would be old bytes followed by new ones.
    std::string changed = Pattern(1000, 2);  // same length, other bytes
    Serve(changed);
    vtest::LogRecorder log;
    auto r = Fetch(Url());
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    EXPECT_EQ(OnDisk(), changed);
    EXPECT_EQ(r.fetched, 1000u);
    EXPECT_TRUE(log.Contains("changed on the server since"));
}

TEST_F(RangeTransferTest, AFileChangedAfterTheSizeRequestComesBackWhole) {
    // The range request carries If-Range with the validator of the size answer; the server has
    // another version by then and answers with all of it.
    WriteText(target, served.substr(0, 400));
    std::string changed = Pattern(1200, 3);
    auto t = RangeTransfer::Start(Url(), target);
    // onSized runs after the size answer and before the range request, the one moment at which the
    // swap puts the two answers at odds.
    t->onSized = [&](const RangeTransfer&) { Serve(changed); };
    auto r = Run(*t);
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    EXPECT_EQ(r.httpCode, 200);
    // The total follows the answer that brought the bytes, 1200, and not the 1000 of the size
    // request.
    EXPECT_EQ(r.total, 1200u);
    EXPECT_EQ(OnDisk(), changed);
}

TEST_F(RangeTransferTest, TheFileIsCheckedAgainstEveryKnownSha256) {
    const std::string right = engine::Sha256Hex(served);
    const std::string wrong = engine::Sha256Hex("something else");
    std::string upper = right;
    // Hexadecimal digits count the same in either case, so a caller's upper-case digest has to
    // match.
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    struct Case {
        const char* name;
        // Whether the server sends the digest itself; with it off, the check rests on the caller's
        // value.
        bool serverDigest;
        bool corrupt;
        std::string expected;
        // Bytes on disk before the start: 0 for a fresh file, 400 for a resume, 1000 for a whole
        // one.
        size_t prefix;
        bool completes;
    };
    // The resumed case shows that the hash covers the 400 bytes from disk as well as the 600
    // fetched. The last case shows that a file needing no fetch is still checked.
    const Case cases[] = {
        {"server digest", true, false, "", 0, true},
        {"server digest, body corrupted", true, true, "", 0, false},
        {"caller's digest", false, false, right, 0, true},
        {"caller's digest in upper case, resumed", false, false, upper, 400, true},
        {"caller's wrong digest", false, false, wrong, 0, false},
        {"caller's wrong digest, file whole already", false, false, wrong, 1000, false},
    };
    for (const auto& c : cases) {
        // The cases share one server, so faults and the digest setting are put back first;
        // otherwise the corruption of the second case would carry over into the later ones.
        server->ClearFaults();
        server->SetReprDigest(c.serverDigest);
        if (c.corrupt) server->AddFault({FaultKind::Corrupt, "/file.bin", 0, 0, -1});
        // A case that completes leaves the whole file behind, and the next one would then fetch
        // nothing.
        fs::remove(target);
        if (c.prefix) WriteText(target, served.substr(0, c.prefix));
        RangeTransferOptions o;
        o.expectedSha256 = c.expected;
        auto r = Fetch(Url(), o);
        if (c.completes) {
            EXPECT_EQ(r.status, RangeTransferStatus::Completed) << c.name << ": " << r.error;
            EXPECT_EQ(OnDisk(), served) << c.name;
        } else {
            EXPECT_EQ(r.status, RangeTransferStatus::Failed) << c.name;
            EXPECT_NE(r.error.find("SHA-256 mismatch"), std::string::npos) << c.name << ": " << r.error;
            // On a mismatch the file and its record both go, unlike after a dropped connection:
            // nobody can tell which bytes are bad, so resuming from them would fail again.
            EXPECT_FALSE(fs::exists(target)) << c.name;
            EXPECT_FALSE(fs::exists(Record())) << c.name;
        }
    }
}

TEST_F(RangeTransferTest, AMalformedExpectedDigestFailsAtOnce) {
    RangeTransferOptions o;
    o.expectedSha256 = "abc";
    auto t = RangeTransfer::Start(Url(), target, o);
    // Done before the engine has been stepped: Start itself rejects the digest, and no request
    // reaches the server.
    EXPECT_TRUE(t->isDone());
    EXPECT_EQ(t->result().status, RangeTransferStatus::Failed);
    EXPECT_NE(t->result().error.find("is not 64 hexadecimal digits"), std::string::npos);
    EXPECT_EQ(Requests(), 0);
}

TEST_F(RangeTransferTest, ASecondTransferOfTheSameFileIsIgnored) {
    vtest::LogRecorder log;
    auto first = RangeTransfer::Start(Url(), target);
    // Start claims the target at once, so the second call finds it taken before the first has
    // moved a byte. Two writers would mix their bytes in one file.
    auto second = RangeTransfer::Start(Url(), target);
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(second->result().status, RangeTransferStatus::Busy);
    EXPECT_TRUE(log.Contains("a second transfer of " + target.string() + " was ignored"));
    // `first` is still held when the file is fetched again below, so the claim ends with the
    // transfer and not with the life of its object.
    ASSERT_EQ(Run(*first).status, RangeTransferStatus::Completed);
    EXPECT_EQ(OnDisk(), served);
    // Once the first has ended the file is free again.
    EXPECT_EQ(Fetch(Url()).status, RangeTransferStatus::Completed);
}

TEST_F(RangeTransferTest, ATaskAwaitsTheResult) {
    auto t = RangeTransfer::Start(Url(), target);
    // The transfer is passed as a parameter and not captured: the lambda is a temporary that is
    // gone after this statement, while the coroutine may still be suspended. `t` has to outlive
    // the task, which holds a reference to it.
    auto task = [](RangeTransfer& x) -> engine::Task<engine::RangeTransferResult> { co_return co_await x; }(*t);
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return task.IsCompleted(); }));
    EXPECT_EQ(task.Result().status, RangeTransferStatus::Completed);
    EXPECT_EQ(OnDisk(), served);
}

// --- Hand-written answers ----------------------------------------------------------------------

class ScriptedTransferTest : public vtest::TransferTest {
protected:
    using Reply = std::function<std::string(const std::string& head)>;
    // A size answer for 1000 bytes with a strong tag, shared by the tests whose interest lies in
    // the answer that follows.
    static constexpr const char* kHead = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nETag: \"v1\"\r\n\r\n";
    // The headers passed in must each end with their own line break; the one added here is the
    // blank line that closes the head.
    static std::string Ok(const std::string& headers) { return "HTTP/1.1 200 OK\r\n" + headers + "\r\n"; }
    static bool IsHead(const std::string& h) { return h.starts_with("HEAD "); }
    // Returns the value of a request header, or an empty string when it is absent. The line break
    // in front of the name ties the match to the start of a line, so "Range" is not found inside
    // "If-Range". The name must match in upper and lower case.
    static std::string Header(const std::string& head, const std::string& name) {
        size_t at = head.find("\r\n" + name + ": ");
        if (at == std::string::npos) return {};
        // Skips the line break, the name, the colon and the space: for "Range" that is 2 + 5 + 2 =
        // 9 characters.
        at += name.size() + 4;
        return head.substr(at, head.find("\r\n", at) - at);
    }
};

TEST_F(ScriptedTransferTest, TheRangeRequestNamesTheMissingBytesAndTheValidator) {
    const std::string full = Pattern(1000);
    struct Case {
        const char* name;
        std::string sizeHeaders;  // of the size answer
        std::string record;       // the resume record beside the partial file, if any
        std::string ifRange;      // what the range request must carry
    };
    // If-Range needs a strong validator, so a weak tag gives way to the date. With no validator at
    // all the range is still requested, just without the header.
    const Case cases[] = {
        {"strong tag", "ETag: \"v1\"\r\nLast-Modified: Mon, 01 Jan 2024 00:00:00 GMT\r\n", "", "\"v1\""},
        {"weak tag: the date", "ETag: W/\"v1\"\r\nLast-Modified: Mon, 01 Jan 2024 00:00:00 GMT\r\n", "",
         "Mon, 01 Jan 2024 00:00:00 GMT"},
        {"the recorded tag", "ETag: \"v1\"\r\n", R"({"etag":"\"v1\"","lastModified":""})", "\"v1\""},
        {"no validator", "", "", ""},
    };
    for (const auto& c : cases) {
        // Puts the partial file back over the full one the case before left. The record needs no
        // removal, as a completed transfer has deleted it.
        WriteText(target, full.substr(0, 400));
        if (!c.record.empty()) WriteText(Record(), c.record);
        vtest::ScriptedServer server([&](const std::string& head) {
            if (IsHead(head)) return "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n" + c.sizeHeaders + "\r\n";
            return vtest::ScriptedServer::Reply("206 Partial Content",
                                                {"Content-Range: bytes 400-999/1000", "Content-Length: 600"},
                                                full.substr(400));
        });
        auto r = Fetch(server.Url("f"));
        ASSERT_EQ(r.status, RangeTransferStatus::Completed) << c.name << ": " << r.error;
        EXPECT_EQ(OnDisk(), full) << c.name;
        auto requests = server.Requests();
        // Stops the test on a wrong count, since requests[1] is read below.
        ASSERT_EQ(requests.size(), 2u) << c.name;
        // The end asked for is the length, 1000, one past the last byte's position. HTTP lets a
        // server cut such an end to the file, hence 400-999 in its answer.
        EXPECT_EQ(Header(requests[1], "Range"), "bytes=400-1000") << c.name;
        EXPECT_EQ(Header(requests[1], "If-Range"), c.ifRange) << c.name;
        EXPECT_FALSE(fs::exists(Record())) << c.name;
    }
}

TEST_F(ScriptedTransferTest, AnswersThatCannotBeAppendedEndTheTransferAndKeepThePartialFile) {
    const std::string partial = Pattern(400);
    struct Case {
        const char* name;
        std::string size;   // the size answer
        std::string range;  // the range answer
        std::string error;  // part of the reported error
    };
    // The first three fail on the size answer, so their range answer stays empty. The others pass
    // it and fail on the range. "12abc" begins with digits, so reading just the leading number
    // would wrongly accept it.
    const Case cases[] = {
        {"size request refused", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", "", "404"},
        {"no Content-Length", "HTTP/1.1 200 OK\r\n\r\n", "", "has no Content-Length"},
        {"Content-Length not a number", "HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n", "", "'12abc' is not a number"},
        {"range refused", kHead, vtest::ScriptedServer::Reply("416 Range Not Satisfiable", {"Content-Length: 0"}), "416"},
        {"range from elsewhere", kHead,
         vtest::ScriptedServer::Reply("206 Partial Content", {"Content-Range: bytes 0-999/1000", "Content-Length: 1000"},
                                      Pattern(1000, 9)),
         "starts at 0, not at the 400 bytes on disk"},
        {"206 without Content-Range", kHead,
         vtest::ScriptedServer::Reply("206 Partial Content", {"Content-Length: 600"}, Pattern(600, 9)),
         "no usable Content-Range"},
        {"no content", kHead, vtest::ScriptedServer::Reply("204 No Content", {}), "unexpected answer 204"},
        {"server error", kHead, vtest::ScriptedServer::Reply("503 Service Unavailable", {"Content-Length: 4"}, "busy"),
         "503"},
    };
    for (const auto& c : cases) {
        WriteText(target, partial);
        vtest::ScriptedServer server([&](const std::string& head) { return IsHead(head) ? c.size : c.range; });
        auto r = Fetch(server.Url("f"));
        EXPECT_EQ(r.status, RangeTransferStatus::Failed) << c.name;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
        // The bodies of the two 206 answers are made from another pattern, so a single byte
        // appended or overwritten would show here. The partial file stays for a later resume.
        EXPECT_EQ(OnDisk(), partial) << c.name;
    }
}

TEST_F(ScriptedTransferTest, NoServerFailsAndLeavesNoEmptyFileBehind) {
    int port = vtest::FreeLoopbackPort();
    auto r = Fetch("http://127.0.0.1:" + std::to_string(port) + "/f");
    EXPECT_EQ(r.status, RangeTransferStatus::Failed);
    EXPECT_FALSE(r.error.empty());
    // The target did not exist before, and a transfer that received nothing must not create it: an
    // empty file could pass for a download.
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(ScriptedTransferTest, AShortRangeIsFollowedByAnotherForTheRest) {
    const std::string full = Pattern(1000);
    vtest::ScriptedServer server([&](const std::string& head) {
        // The explicit string gives both returns of the lambda the same type, which its deduced
        // return type requires.
        if (IsHead(head)) return std::string(kHead);
        // Never more than 300 bytes per answer.
        size_t from = std::stoul(Header(head, "Range").substr(6));
        // `to` is one past the last byte sent, while Content-Range names the last byte itself. The
        // answers are 0-299, 300-599, 600-899 and 900-999, the last cut from 1200 to 1000.
        size_t to = std::min<size_t>(from + 300, 1000);
        return vtest::ScriptedServer::Reply(
            "206 Partial Content",
            {"Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(to - 1) + "/1000",
             "Content-Length: " + std::to_string(to - from), "ETag: \"v1\""},
            full.substr(from, to - from));
    });
    auto r = Fetch(server.Url("f"));
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    EXPECT_EQ(OnDisk(), full);
    EXPECT_EQ(server.Requests().size(), 5u);  // the size request and four ranges
}

TEST_F(ScriptedTransferTest, AWholeAnswerGivesTheTotal) {
    // The size answer said 1000; the file was replaced by a shorter one and comes back whole.
    const std::string shorter = Pattern(800, 4);
    struct Case {
        const char* name;
        std::string lengthHeader;
    };
    // Without Content-Length the end of the body is known only when the connection closes, so the
    // total has to come from the bytes received.
    for (const Case& c : {Case{"with Content-Length", "Content-Length: 800"}, Case{"until the connection closes", ""}}) {
        WriteText(target, Pattern(400));
        vtest::ScriptedServer server([&](const std::string& head) {
            if (IsHead(head)) return std::string(kHead);
            std::vector<std::string> headers = {"ETag: \"v2\""};
            if (!c.lengthHeader.empty()) headers.push_back(c.lengthHeader);
            return vtest::ScriptedServer::Reply("200 OK", headers, shorter);
        });
        auto r = Fetch(server.Url("f"));
        ASSERT_EQ(r.status, RangeTransferStatus::Completed) << c.name << ": " << r.error;
        // Keeping the 1000 of the size answer would make the complete 800-byte file look 200 bytes
        // short.
        EXPECT_EQ(r.total, 800u) << c.name;
        EXPECT_EQ(OnDisk(), shorter) << c.name;
    }
}

TEST_F(ScriptedTransferTest, SizedFromTheAnswerAFreshFileTakesOneRequest) {
    const std::string full = Pattern(1000);
    // The header carries the base64 form of the raw digest bytes, so the hexadecimal text is
    // turned back into bytes first. The digest belongs to other content, which makes the check
    // fail.
    const std::string digest = engine::Base64Encode(*engine::FromHex(engine::Sha256Hex(Pattern(1000, 3))));
    struct Case {
        const char* name;
        std::string answer;
        std::string error;  // empty: completes with `full`
    };
    // The total comes from Content-Range in the partial answer and from Content-Length in the
    // whole one.
    const Case cases[] = {
        {"a partial answer", vtest::ScriptedServer::Reply("206 Partial Content",
                                                          {"Content-Range: bytes 0-999/1000", "Content-Length: 1000",
                                                           "ETag: \"v1\""},
                                                          full),
         ""},
        {"ranges ignored: the whole body", vtest::ScriptedServer::Reply("200 OK", {"Content-Length: 1000"}, full), ""},
        {"a digest header of other bytes", vtest::ScriptedServer::Reply("200 OK",
                                                                        {"Content-Length: 1000",
                                                                         "Repr-Digest: sha-256=:" + digest + ":"},
                                                                        full),
         "SHA-256 mismatch"},
        {"refused", vtest::ScriptedServer::Reply("404 Not Found", {"Content-Length: 0"}), "404"},
    };
    for (const auto& c : cases) {
        std::error_code ec;
        // The single request depends on a fresh file: bytes on disk would bring a size request
        // first, as the next test shows.
        fs::remove(target, ec);
        // Whatever is asked gets the same answer, so an unwanted size request is caught by the
        // count and the method checks below.
        vtest::ScriptedServer server([&](const std::string&) { return c.answer; });
        RangeTransferOptions options;
        options.sizeFromAnswer = true;
        bool sized = false;
        auto t = RangeTransfer::Start(server.Url("f"), target, options);
        t->onSized = [&](const RangeTransfer&) { sized = true; };
        auto r = Run(*t);
        auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_TRUE(requests[0].starts_with("GET ")) << c.name;
        // The range is left open because the length is not known yet, and with no earlier bytes
        // there is no validator to send.
        EXPECT_EQ(Header(requests[0], "Range"), "bytes=0-") << c.name;
        EXPECT_EQ(Header(requests[0], "If-Range"), "") << c.name;
        // onSized belongs to the separate size request and stays silent when the answer itself
        // gives the size.
        EXPECT_FALSE(sized) << c.name;
        if (c.error.empty()) {
            ASSERT_EQ(r.status, RangeTransferStatus::Completed) << c.name << ": " << r.error;
            EXPECT_EQ(r.total, 1000u) << c.name;
            EXPECT_EQ(OnDisk(), full) << c.name;
            EXPECT_FALSE(fs::exists(Record())) << c.name;
        } else {
            EXPECT_EQ(r.status, RangeTransferStatus::Failed) << c.name;
            EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
        }
    }
}

TEST_F(ScriptedTransferTest, SizedFromTheAnswerAnEmptyFileOrAPartialOneIsSizedFirst) {
    RangeTransferOptions options;
    options.sizeFromAnswer = true;
    {
        // Nothing to send from byte 0: the server says 416, and the size request follows.
        vtest::ScriptedServer server([&](const std::string& head) {
            if (IsHead(head)) return Ok("Content-Length: 0\r\n");
            return vtest::ScriptedServer::Reply("416 Range Not Satisfiable", {"Content-Range: bytes */0", "Content-Length: 0"});
        });
        auto r = Fetch(server.Url("f"), options);
        ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
        EXPECT_EQ(r.total, 0u);
        EXPECT_EQ(OnDisk(), "");
        auto requests = server.Requests();
        // Two requests and no third: a size of 0 completes the transfer without another range.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_TRUE(IsHead(requests[1]));
    }
    {
        // Bytes on disk: their validator is checked by a size request before the range.
        const std::string full = Pattern(1000);
        // The partial file outweighs sizeFromAnswer, so this transfer takes the usual two steps.
        WriteText(target, full.substr(0, 400));
        vtest::ScriptedServer server([&](const std::string& head) {
            if (IsHead(head)) return std::string(kHead);
            return vtest::ScriptedServer::Reply("206 Partial Content",
                                                {"Content-Range: bytes 400-999/1000", "Content-Length: 600"},
                                                full.substr(400));
        });
        auto r = Fetch(server.Url("f"), options);
        ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
        EXPECT_EQ(OnDisk(), full);
        auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u);
        // The size request comes first here; for the empty file it came second, after the refused
        // range.
        EXPECT_TRUE(IsHead(requests[0]));
        EXPECT_EQ(Header(requests[1], "Range"), "bytes=400-1000");
        EXPECT_EQ(Header(requests[1], "If-Range"), "\"v1\"");
    }
}

TEST(DigestHeaders, TheSha256MemberIsRead) {
    const std::string hex = engine::Sha256Hex("abc");
    const std::string b64 = engine::Base64Encode(*engine::FromHex(hex));
    struct Case {
        std::string value;
        std::optional<std::string> sha256;
    };
    // The member is found behind another one, with its name in capitals, without the colons and
    // with a parameter after it. "AAAA" is valid base64 but gives 3 bytes where SHA-256 has 32, so
    // it is no digest.
    const Case cases[] = {
        {"sha-256=:" + b64 + ":", hex},
        {"sha-512=:AAAA:, sha-256=:" + b64 + ":", hex},
        {"SHA-256=" + b64, hex},
        {"sha-256=:" + b64 + ":;q=1", hex},
        {"md5=:AAAA:", std::nullopt},
        {"sha-256=:AAAA:", std::nullopt},
        {"sha-256=:not base64!:", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::Sha256OfDigestField(c.value), c.sha256) << c.value;
}

}  // namespace
