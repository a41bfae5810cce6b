/*
 * Eight threads each build a reject and a failed reply around a text of their own, wait for one
 * another, then turn both into failure texts 200 times over. A thread records its first wrong
 * round, and the main thread checks those records after joining. Text shared between calls would
 * show up as a mismatch.
 */
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "kwire/IFixDefs.h"
#include "session/base/RefPtr.h"
#include "session/requests/CommandRequest.h"
#include "session/responses/Response.h"
#include "session/responses/ResponseFactory.h"
#include "tests/responses/Messages.h"

namespace {

// Failure texts are made on whichever delivery thread receives the reject or reply: each caller
// gets its own text, however many threads build them at once and however long they are.
TEST(FailureTexts, ThreadsBuildingFailureTextsAtOnceEachGetTheirOwn) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    std::latch start(kThreads);
    std::vector<std::string> mismatches(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Length and letter both depend on t: thread 0 has 5000 times 'a', thread 7 has 5007
            // times 'h'. A swapped, mixed or shortened text therefore cannot equal the expected
            // one.
            const std::string own = "thread " + std::to_string(t) + " " + std::string(5000 + t, 'a' + t);
            auto reject = msgs::message(IFixDefs::MSGTYPE_VRAXREQUESTREJECT,
                                        {{IFixDefs::FLDTAG_TESTREQID, "R"}, {IFixDefs::FLDTAG_TEXT, own.c_str()}});
            const std::string failure = "9;" + own + ";\n";
            auto reply = msgs::message(IFixDefs::MSGTYPE_VRAXRESPONSE, {{IFixDefs::FLDTAG_TESTREQID, "R"}});
            msgs::attachList(*reply, IFixDefs::FLDTAG_VRAXNOPARAM,
                             {msgs::texts({{IFixDefs::FLDTAG_VRAXPARAMNAME, "MOX"},
                                           {IFixDefs::FLDTAG_VRAXPARAMVALUE, failure.c_str()}})});
            auto request = RefPtr<CommandRequest>::adopt(new CommandRequest("R", 34));
            // Messages are built before this point, so the threads enter the conversions together.
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round) {
                std::string rejectText;
                ResponseFactory::createErrorFromRejectRespone(reject.get(), rejectText);
                std::string replyText;
                auto response = RefPtr<Response>::adopt(
                    ResponseFactory::createResponseFromMessage(request.get(), reply.get(), replyText));
                if (rejectText != own || replyText != own || response) {
                    // Each thread writes only its own slot of a vector that is never resized, so
                    // no lock is needed.
                    mismatches[t] = "round " + std::to_string(round);
                    return;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(mismatches[t], "") << "thread " << t;
    }
}

}  // namespace
