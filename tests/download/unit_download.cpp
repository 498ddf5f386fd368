#include "download/downloader.h"
#include "eventually.h"
#include "hook_recorder.h"
#include "package_server.h"
#include "scratch_folder.h"
#include "test_settings.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace sorvo::download::testing {
namespace {

namespace fs = std::filesystem;
using Kinds = std::vector<int32_t>;

TEST(Download, CompletePackageArrivesIntactAndReplacesTheOldFile) {
    const std::string first = makePackage(3 * 1024 * 1024 + 17, 1);
    const std::string second = makePackage(200 * 1024, 2);
    std::atomic<const std::string*> current = &first;
    PackageServer server([&](httplib::Server& s) {
        s.Get("/pkg.exe", [&](const auto& req, auto& res) { serve(req, res, {*current.load()}); });
    });
    ScratchFolder folder;
    const std::string target = folder.file("pkg.exe");
    writeFile(target, "an older package");

    HookRecorder hooks;
    HookRecorder again;
    Downloader downloader;
    int64_t bytesAtFinish = -1;
    DownloadSettings settings = quickSettings(server.url("/pkg.exe"), target, hooks);
    const EventHook record = settings.eventHook;
    settings.eventHook = [&](const Event& event) {
        if (event.kind == Finished) bytesAtFinish = bytesDone(downloader);
        record(event);
    };
    const auto end = runToEnd(downloader, settings, hooks);
    ASSERT_TRUE(end);
    const auto size = static_cast<int64_t>(first.size());
    EXPECT_EQ(hooks.kinds(), (Kinds{SizeKnown, Finished}));
    EXPECT_EQ(hooks.events().front().bytes, size);
    EXPECT_EQ(end->bytes, size);
    EXPECT_EQ(bytesAtFinish, size);
    EXPECT_EQ(bytesDone(downloader), size);
    EXPECT_GT(currentSpeed(downloader), 0);
    EXPECT_GT(overallRate(), 0);
    EXPECT_TRUE(readFile(target) == first);
    EXPECT_FALSE(fs::exists(target + ".part"));
    EXPECT_TRUE(hooks.messages().empty());
    EXPECT_FALSE(hooks.ranOnTestThread());

    // The same Downloader serves the next download with fresh counters.
    current = &second;
    DownloadSettings next = quickSettings(server.url("/pkg.exe"), target, again);
    ASSERT_TRUE(runToEnd(downloader, next, again));
    EXPECT_EQ(again.kinds(), (Kinds{SizeKnown, Finished}));
    EXPECT_EQ(bytesDone(downloader), static_cast<int64_t>(second.size()));
    EXPECT_TRUE(readFile(target) == second);
}

TEST(Download, WithoutContentLengthFinishesAtTheCleanEndWithoutASize) {
    const std::string package = makePackage(700 * 1024);
    PackageServer server([&](httplib::Server& s) {
        s.Get("/pkg.exe", [&](const auto& req, auto& res) {
            serve(req, res, {.body = package, .chunked = true});
        });
    });
    ScratchFolder folder;
    HookRecorder hooks;
    Downloader downloader;
    DownloadSettings settings = quickSettings(server.url("/pkg.exe"), folder.file("p.exe"), hooks);
    ASSERT_TRUE(runToEnd(downloader, settings, hooks));
    EXPECT_EQ(hooks.kinds(), (Kinds{Finished}));
    EXPECT_EQ(hooks.events().back().bytes, static_cast<int64_t>(package.size()));
    EXPECT_TRUE(readFile(folder.file("p.exe")) == package);
}

TEST(Download, ErrorStatusFailsAndLeavesTheTargetAlone) {
    std::atomic<int> serverErrors = 0;
    PackageServer server([&](httplib::Server& s) {
        s.Get("/missing.exe", [](const auto&, auto& res) {
            res.status = 404;
            res.set_content("<html>not here</html>", "text/html");
        });
        s.Get("/broken.exe", [&](const auto&, auto& res) {
            ++serverErrors;
            res.status = 500;
            res.set_content("<html>oops</html>", "text/html");
        });
    });
    ScratchFolder folder;
    const std::string target = folder.file("pkg.exe");
    writeFile(target, "the package from last time");
    HookRecorder notFound;
    HookRecorder broken;
    Downloader downloader;

    DownloadSettings settings = quickSettings(server.url("/missing.exe"), target, notFound);
    const auto end = runToEnd(downloader, settings, notFound);
    ASSERT_TRUE(end);
    EXPECT_EQ(notFound.kinds(), (Kinds{Failed}));
    EXPECT_EQ(end->reason, MessageCode::HttpError);
    EXPECT_EQ(end->httpStatus, 404);
    ASSERT_EQ(notFound.messages().size(), 1u);
    EXPECT_EQ(notFound.messages()[0].httpStatus, 404);
    EXPECT_EQ(notFound.messages()[0].url, server.url("/missing.exe"));
    EXPECT_FALSE(notFound.messages()[0].text.empty());
    EXPECT_EQ(server.requests().size(), 1u) << "a 404 is not retried";

    // A server error is retried, then reported.
    settings = quickSettings(server.url("/broken.exe"), target, broken);
    settings.maxRetries = 2;
    ASSERT_TRUE(runToEnd(downloader, settings, broken));
    EXPECT_EQ(broken.kinds(), (Kinds{Retrying, Retrying, Failed}));
    EXPECT_EQ(broken.messages().back().httpStatus, 500);
    EXPECT_EQ(serverErrors, 3);

    EXPECT_EQ(readFile(target), "the package from last time");
    EXPECT_FALSE(fs::exists(target + ".part"));
}

TEST(Download, FollowsRedirectsToHttpOnly) {
    const std::string package = makePackage(100 * 1024);
    PackageServer server([&](httplib::Server& s) {
        s.Get("/old.exe", [](const auto&, auto& res) { res.set_redirect("/pkg.exe"); });
        s.Get("/local.exe",
              [](const auto&, auto& res) { res.set_redirect("file:///etc/hostname"); });
        s.Get("/pkg.exe", [&](const auto& req, auto& res) { serve(req, res, {package}); });
    });
    ScratchFolder folder;
    HookRecorder moved;
    HookRecorder local;
    Downloader downloader;

    DownloadSettings settings = quickSettings(server.url("/old.exe"), folder.file("a.exe"), moved);
    ASSERT_TRUE(runToEnd(downloader, settings, moved));
    EXPECT_EQ(moved.kinds(), (Kinds{SizeKnown, Finished}));
    EXPECT_TRUE(readFile(folder.file("a.exe")) == package);

    settings = quickSettings(server.url("/local.exe"), folder.file("b.exe"), local);
    const auto end = runToEnd(downloader, settings, local);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->kind, Failed);
    EXPECT_FALSE(fs::exists(folder.file("b.exe")));
}

// Whatever stands at the part file's name or the target's, nothing outside the folder is
// written, nothing there is followed, and the transfer does not hang on it.
TEST(Download, OnlyPlainFilesOfTheUsersOwnAreWrittenOrReplaced) {
    PackageServer server([](httplib::Server& s) {
        s.Get("/pkg.exe", [](const auto& req, auto& res) { serve(req, res, {makePackage(1000)}); });
    });
    ScratchFolder folder;
    ScratchFolder elsewhere;
    const std::string outside = elsewhere.file("precious");
    const std::string target = folder.file("pkg.exe");
    Downloader downloader;

    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"link at the part file", [&] { fs::create_symlink(outside, target + ".part"); }},
        {"dangling link at the part file",
         [&] { fs::create_symlink(elsewhere.file("new"), target + ".part"); }},
        {"FIFO at the part file", [&] { ::mkfifo((target + ".part").c_str(), 0600); }},
        {"second name of an outside file at the part file",
         [&] { fs::create_hard_link(outside, target + ".part"); }},
        {"link at the target", [&] { fs::create_symlink(outside, target); }},
        {"folder at the target", [&] { fs::create_directory(target); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(outside, "keep me");
        c.plant();
        HookRecorder hooks;
        DownloadSettings settings = quickSettings(server.url("/pkg.exe"), target, hooks);
        const auto end = runToEnd(downloader, settings, hooks);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->reason, MessageCode::TargetUnsafe);
        EXPECT_EQ(readFile(outside), "keep me");
        EXPECT_FALSE(fs::exists(elsewhere.file("new")));
        fs::remove_all(target);
        fs::remove(target + ".part");
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(Download, AnswersThatCannotBeMeasuredFail) {
    const std::string body(1000, 'x');
    RawServer server({{"/huge.exe", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n"
                                    "Connection: close\r\n\r\n" +
                                        body},
                      {"/words.exe", "HTTP/1.1 200 OK\r\nContent-Length: 12, 13\r\n"
                                     "Connection: close\r\n\r\n" +
                                         body},
                      {"/missing.exe", "HTTP/1.1 410 Gone\r\nContent-Length: 0\r\n\r\n"}});
    ScratchFolder folder;
    Downloader downloader;
    for (const auto& [path, failure] : {std::pair{"/huge.exe", MessageCode::BadAnswer},
                                        std::pair{"/words.exe", MessageCode::BadAnswer},
                                        std::pair{"/missing.exe", MessageCode::HttpError}}) {
        SCOPED_TRACE(path);
        HookRecorder hooks;
        DownloadSettings settings = quickSettings(server.url(path), folder.file("p.exe"), hooks);
        const auto end = runToEnd(downloader, settings, hooks);
        ASSERT_TRUE(end);
        EXPECT_EQ(hooks.kinds(), (Kinds{Failed}));
        EXPECT_EQ(end->reason, failure);
        EXPECT_FALSE(fs::exists(folder.file("p.exe")));
    }
}

// The bytes stored count what this transfer has put in its file: a package of the same size
// left at the target by an earlier download does not count.
TEST(Download, BytesStoredCountOnlyWhatThisTransferWrote) {
    const std::string package = makePackage(200 * 1024);
    PackageServer server([&](httplib::Server& s) {
        s.Get("/pkg.exe", [&](const auto& req, auto& res) { serve(req, res, {package}); });
    });
    ScratchFolder folder;
    const std::string target = folder.file("pkg.exe");
    writeFile(target, makePackage(package.size(), 9));
    HookRecorder hooks;
    Downloader downloader;
    EXPECT_EQ(bytesStored(downloader), 0);

    DownloadSettings settings = quickSettings(server.url("/pkg.exe"), target, hooks);
    settings.speedValue = 20;
    settings.writeBufferSize = 64 * 1024;
    startDownload(downloader, settings);
    // Under the cap the pieces are small; they wait in memory until 64 KiB are gathered.
    ASSERT_TRUE(eventually([&] { return bytesDone(downloader) > 0; }));
    EXPECT_EQ(bytesStored(downloader), 0);
    ASSERT_TRUE(eventually([&] { return bytesStored(downloader) > 0; }));
    const int64_t stored = bytesStored(downloader);
    EXPECT_LE(stored, bytesDone(downloader));
    EXPECT_LT(stored, static_cast<int64_t>(package.size()));

    ASSERT_TRUE(hooks.waitForEnd());
    EXPECT_EQ(bytesStored(downloader), static_cast<int64_t>(package.size()));
}

TEST(Download, UnusableTargetFolderFailsBeforeAsking) {
    PackageServer server([](httplib::Server& s) {
        s.Get("/pkg.exe", [](const auto& req, auto& res) { serve(req, res, {makePackage(1000)}); });
    });
    ScratchFolder folder;
    writeFile(folder.file("plain"), "a file, not a folder");
    Downloader downloader;

    for (const std::string& target :
         {folder.file("missing/pkg.exe"), folder.file("plain/pkg.exe")}) {
        SCOPED_TRACE(target);
        HookRecorder hooks;
        DownloadSettings settings = quickSettings(server.url("/pkg.exe"), target, hooks);
        const auto end = runToEnd(downloader, settings, hooks);
        ASSERT_TRUE(end);
        EXPECT_EQ(hooks.kinds(), (Kinds{Failed}));
        EXPECT_EQ(end->reason, MessageCode::TargetUnusable);
        ASSERT_EQ(hooks.messages().size(), 1u);
        EXPECT_NE(hooks.messages()[0].text.find(target), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(folder.file("missing")));
    EXPECT_TRUE(server.requests().empty());
}

// The file size limit turns the n-th write into EFBIG, the way a full disk fails a write.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// Unlike a full disk, a write error that freeing space does not mend keeps nothing to resume.
TEST(Download, WriteErrorFailsAndRemovesThePartFile) {
    const std::string package = makePackage(1024 * 1024);
    PackageServer server([&](httplib::Server& s) {
        s.Get("/pkg.exe", [&](const auto& req, auto& res) {
            serve(req, res, {.body = package, .etag = "\"v1\""});
        });
    });
    ScratchFolder folder;
    HookRecorder hooks;
    Downloader downloader;
    DownloadSettings settings = quickSettings(server.url("/pkg.exe"), folder.file("p.exe"), hooks);
    {
        const FileSizeLimit limit(256 * 1024);
        const auto end = runToEnd(downloader, settings, hooks);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->kind, Failed);
        EXPECT_EQ(end->reason, MessageCode::WriteFailed);
    }
    EXPECT_FALSE(fs::exists(folder.file("p.exe")));
    EXPECT_FALSE(fs::exists(folder.file("p.exe.part")));
}

TEST(Download, SettingsThatCannotWorkAreRefused) {
    PackageServer server([](httplib::Server& s) {
        s.Get("/pkg.exe", [](const auto& req, auto& res) { serve(req, res, {makePackage(1000)}); });
        s.Get("/notes.txt", [](const auto& req, auto& res) { serve(req, res, {"notes"}); });
    });
    ScratchFolder folder;
    HookRecorder noAddress;
    HookRecorder noPath;
    HookRecorder wrongType;
    HookRecorder otherScheme;
    HookRecorder upperCase;
    Downloader downloader;
    const auto refused = [&](DownloadSettings settings, HookRecorder& hooks) {
        const auto end = runToEnd(downloader, settings, hooks);
        return end && end->kind == Failed && end->reason == MessageCode::Refused;
    };

    EXPECT_TRUE(refused(quickSettings("", folder.file("a.exe"), noAddress), noAddress));
    EXPECT_TRUE(refused(quickSettings(server.url("/pkg.exe"), "", noPath), noPath));
    EXPECT_TRUE(refused(
        quickSettings(server.url("/notes.txt"), folder.file("notes.txt"), wrongType), wrongType));
    EXPECT_TRUE(refused(quickSettings("file:///etc/hostname", folder.file("h.exe"), otherScheme),
                        otherScheme));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(fs::is_empty(folder.path()));

    // Name endings compare without regard to case.
    DownloadSettings settings =
        quickSettings(server.url("/pkg.exe"), folder.file("P.EXE"), upperCase);
    const auto end = runToEnd(downloader, settings, upperCase);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->kind, Finished);
}

TEST(Download, LoginIsSentOnlyWhenACallerSetsOne) {
    PackageServer server([](httplib::Server& s) {
        s.Get("/pkg.exe", [](const auto& req, auto& res) { serve(req, res, {makePackage(1000)}); });
    });
    ScratchFolder folder;
    HookRecorder named;
    HookRecorder fresh;
    Downloader downloader;

    DownloadSettings settings = quickSettings(server.url("/pkg.exe"), folder.file("a.exe"), named);
    settings.userName = "anonymous";
    settings.password = "ftp@sorvo.example";
    ASSERT_TRUE(runToEnd(downloader, settings, named));

    // A record as the program starts it sends no login.
    DownloadSettings defaults;
    defaults.url = server.url("/pkg.exe");
    defaults.path = folder.file("b.exe");
    defaults.allowUnsigned = true;
    fresh.attach(defaults);
    ASSERT_TRUE(runToEnd(downloader, defaults, fresh));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].authorization, "Basic YW5vbnltb3VzOmZ0cEBzb3J2by5leGFtcGxl");
    EXPECT_EQ(requests[1].authorization, "");
}

// The identity Finished gives is the file's at the target, and tells it from a file that was
// written to or put in its place since.
TEST(Download, FinishedNamesTheFileItPutInPlace) {
    const std::string package = makePackage(100'000);
    PackageServer server([&](httplib::Server& s) {
        s.Get("/pkg.exe", [&](const auto& req, auto& res) { serve(req, res, {package}); });
    });
    ScratchFolder folder;
    HookRecorder hooks;
    Downloader downloader;
    const std::string target = folder.file("pkg.exe");
    DownloadSettings settings = quickSettings(server.url("/pkg.exe"), target, hooks);
    const auto end = runToEnd(downloader, settings, hooks);
    ASSERT_TRUE(end && end->kind == Finished);
    EXPECT_EQ(identityOf(target), end->file);

    std::ofstream(target, std::ios::app) << 'x';
    const auto grown = identityOf(target);
    EXPECT_NE(grown, end->file);
    writeFile(folder.file("other"), package + 'x');
    fs::rename(folder.file("other"), target);
    EXPECT_NE(identityOf(target), grown);
    fs::remove(target);
    fs::create_symlink(folder.file("other"), target);
    EXPECT_FALSE(identityOf(target));
}

// Sizes travel as 64-bit numbers. A package over the cap is refused from its announced length,
// or once its body passes the cap when it announces none, and nothing of it is kept.
TEST(Download, PackagesOverTheCapAreRefusedAndNotKept) {
    const std::string start = makePackage(64 * 1024);
    const std::string package = makePackage(300'000);
    PackageServer server([&](httplib::Server& s) {
        s.Get("/huge.exe", [&](const auto&, auto& res) {
            res.set_content_provider(5'000'000'000, "application/octet-stream",
                                     [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;
                                         return sink.write(start.data(), start.size());
                                     });
        });
        s.Get("/unsized.exe", [&](const auto& req, auto& res) {
            serve(req, res, {.body = package, .etag = "\"v1\"", .chunked = true});
        });
    });
    ScratchFolder folder;
    Downloader downloader;
    const auto run = [&](const std::string& path, int64_t maxBytes, HookRecorder& hooks) {
        DownloadSettings settings = quickSettings(server.url(path), folder.file("h.exe"), hooks);
        settings.maxRetries = 0;
        settings.maxBytes = maxBytes;
        const auto end = runToEnd(downloader, settings, hooks);
        EXPECT_FALSE(fs::exists(folder.file("h.exe")));
        EXPECT_FALSE(fs::exists(folder.file("h.exe.part")));
        return end;
    };

    HookRecorder allowed;
    ASSERT_TRUE(run("/huge.exe", 8'000'000'000, allowed));
    EXPECT_EQ(allowed.kinds(), (Kinds{SizeKnown, Failed}));
    EXPECT_EQ(allowed.events().front().bytes, 5'000'000'000);
    EXPECT_EQ(allowed.events().back().reason, MessageCode::ConnectionLost);

    HookRecorder announced;
    const auto refused = run("/huge.exe", DownloadSettings().maxBytes, announced);
    ASSERT_TRUE(refused);
    EXPECT_EQ(announced.kinds(), (Kinds{Failed}));
    EXPECT_EQ(refused->reason, MessageCode::TooLarge);
    EXPECT_EQ(refused->bytes, 0);

    HookRecorder unannounced;
    const auto passed = run("/unsized.exe", 100'000, unannounced);
    ASSERT_TRUE(passed);
    EXPECT_EQ(passed->reason, MessageCode::TooLarge);
    EXPECT_LE(passed->bytes, 100'000);
    EXPECT_EQ(server.requests().size(), 3u);
}

} // namespace
} // namespace sorvo::download::testing
