/*
 * Runs commands by name against a scene database and reads back what they did. SetUp readies the
 * database and then the session; a test registers its commands through MakeModule before the first
 * Call, which dereferences the module. Arguments are built with the short value helpers, and
 * effects show in the returned value, the open-segment stack or the journal.
 */
#pragma once

// Each test starts from an empty scene database with its errors captured (SceneFixture.h), an
// open host session and a module holding the commands under test.

#include "host/framework/VELStrongModule.h"
#include "host/framework/WeakValue.h"
#include "platform/core/HostApplication.h"
#include "platform/framework/CommandCall.h"
#include "platform/hoops/Database.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace dorv::test {

class CommandTest : public SceneTest {
protected:
    using WeakValue = VELCommandsNamespace::WeakValue;

    void SetUp() override {
        SceneFixture::SetUp();
        session = &DorvCore::HostApplication::Instance().OpenSession();
    }
    // The session closes first, so anything its closing does to the database comes before the base
    // class checks for open segments and resets it.
    void TearDown() override {
        DorvCore::HostApplication::Instance().CloseSession();
        SceneFixture::TearDown();
    }

    // A second call replaces the module, and later Calls go to the new one.
    void MakeModule(VELCommandsNamespace::VELStrongModule::RegistrationCallback callback) {
        module = std::make_shared<VELCommandsNamespace::VELStrongModule>("Test", L"test", "Test",
                                                                         callback, nullptr);
        module->Initialize();
    }
    WeakValue Call(const std::string& name, dorv::framework::CallArguments arguments) {
        return dorv::framework::CallCommand(*module, name, arguments);
    }

    // A fresh session with `view` current, closed again at once when closeSession is set.
    void OpenSessionWith(DorvCore::IView3D* view, bool closeSession) {
        session = &DorvCore::HostApplication::Instance().OpenSession();
        session->SetCurrentView(view);
        if (closeSession)
            DorvCore::HostApplication::Instance().CloseSession();
    }

    static const std::vector<dorv::scenedb::Key>& OpenStack() { return db().OpenStack(); }
    // Journal lines from `first` on that start with one of the prefixes.
    static std::vector<std::string> JournalOf(std::size_t first,
                                              const std::vector<std::string>& prefixes) {
        std::vector<std::string> lines;
        const auto& all = db().GetJournal().Lines();
        // A `first` at or past the end yields no lines. Take it from JournalSize() before the
        // action under test to see only what that action added.
        for (std::size_t i = first; i < all.size(); ++i)
            for (const std::string& prefix : prefixes)
                if (all[i].rfind(prefix, 0) == 0) {
                    lines.push_back(all[i]);
                    // Leaves only the prefix loop, so a line matching two prefixes, such as "Open"
                    // and "Open_Segment", is listed once.
                    break;
                }
        return lines;
    }
    static std::size_t JournalSize() { return db().GetJournal().Lines().size(); }

    static WeakValue S(const std::wstring& s) { return WeakValue::FromString(s); }
    static WeakValue N(double v) { return WeakValue::FromNumber(v); }
    static WeakValue B(bool b) { return WeakValue::FromBool(b); }
    // Packs the numbers, in order, into one array value.
    static WeakValue Ids(std::vector<double> parts) {
        std::vector<WeakValue> items;
        for (double p : parts)
            items.push_back(N(p));
        return WeakValue::FromArray(items);
    }

    // Not owned: sessions are opened and closed through HostApplication, and OpenSessionWith
    // points this at the one it opens.
    DorvCore::HostSession* session = nullptr;
    std::shared_ptr<VELCommandsNamespace::VELStrongModule> module;
};

} // namespace dorv::test
