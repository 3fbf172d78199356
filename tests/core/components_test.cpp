/*
 * Tests component ownership and notification through TProbe, which writes each notification, each
 * Loaded call and its own destruction to a shared log in the order they happen. Each test then
 * compares the log with the sequence it expects. An owner tells itself and each owned component
 * when a component is inserted or removed, frees its components last first, and FreeNotification
 * links components across owners.
 */
#include "platform/vcl/classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Records what happens to it, by its name.
class TProbe : public TComponent {
public:
    TProbe(TComponent* owner, const char* name, Log& log) : TComponent(owner), log_(log) { SetName(name); }
    ~TProbe() override
    {
        // Logged in the destructor body, before the base destructor runs, so "destroy X" comes
        // before the removal notices about X; csDestroying shows that an owner is freeing it.
        log_.push_back("destroy " + std::string(Name().c_str()) +
                       ((ComponentState() & csDestroying) ? " (destroying)" : ""));
    }

    TComponent* forget = nullptr;   // cleared when its removal is told
    TComponent* freeOnRemovalOf = nullptr;
    // Freed from inside Notification, to test removal while the owner is still notifying.
    TComponent* victim = nullptr;   // freed when `freeOnRemovalOf` goes

    using TComponent::DestroyComponents;

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        log_.push_back(std::string(Name().c_str()) + (operation == TOperation::opInsert ? " hears insert " : " hears remove ") +
                       component->Name().c_str());
        // Clearing the pointer here leaves Tray with no dangling reference once Menu is gone.
        if (operation == TOperation::opRemove && component == forget)
            forget = nullptr;
        if (operation == TOperation::opRemove && component == freeOnRemovalOf && victim) {
            TComponent* v = victim;
            // Cleared before the delete because freeing the victim notifies this same component
            // again, and a second pass must not free it twice.
            victim = nullptr;
            delete v;
        }
        TComponent::Notification(component, operation);
    }
    void Loaded() override
    {
        // Records whether csLoading is still set when Loaded runs.
        log_.push_back("loaded " + std::string(Name().c_str()) + ((ComponentState() & csLoading) ? " (still loading)" : ""));
    }

private:
    Log& log_;
};

TEST(Component, OwnerTellsItselfAndItsComponentsOfInsertionAndRemoval)
{
    Log log;
    TProbe form(nullptr, "Form1", log);
    auto* a = new TProbe(&form, "A", log);
    log.clear();
    auto* b = new TProbe(&form, "B", log);
    // Set after construction, so B's own insertion reached the base class.
    EXPECT_EQ(log, (Log{"Form1 hears insert ", "A hears insert "}));
    EXPECT_EQ(b->Owner(), &form);
    EXPECT_EQ(form.ComponentCount(), 2);
    EXPECT_EQ(form.FindComponent("B"), b);

    log.clear();
    delete a;
    // The removed component is not told of its own removal; its owner hears first, then the
    // remaining siblings.
    EXPECT_EQ(log, (Log{"destroy A", "Form1 hears remove A", "B hears remove A"}));
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Components(0), b);
    EXPECT_THROW(form.Components(1), EListError);
}

TEST(Component, OwnerFreesItsComponentsLastFirstAndMarksThemDestroying)
{
    Log log;
    auto* form = new TProbe(nullptr, "Form1", log);
    auto* panel = new TProbe(form, "Panel", log);
    new TProbe(panel, "Inner", log);
    new TProbe(form, "Last", log);
    log.clear();
    delete form;
    // Form1's body runs first, then Last before Panel, in reverse order of creation. Inner is
    // freed inside Panel's destruction, after Panel's own body.
    EXPECT_EQ(log, (Log{"destroy Form1", "destroy Last (destroying)", "destroy Panel (destroying)", "destroy Inner (destroying)"}));
}

TEST(Component, DestroyComponentsFreesChildrenBeforeTheOwnersOwnCleanUp)
{
    Log log;
    TProbe form(nullptr, "Form1", log);
    new TProbe(&form, "A", log);
    log.clear();
    // csDestroying is set by DestroyComponents itself, although the form stays alive afterwards.
    form.DestroyComponents();
    EXPECT_EQ(log, (Log{"destroy A (destroying)"}));
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_TRUE(form.ComponentState() & csDestroying);
}

TEST(Component, FreeNotificationAcrossOwners)
{
    Log log;
    TProbe form1(nullptr, "Form1", log);
    TProbe form2(nullptr, "Form2", log);
    auto* tray = new TProbe(&form1, "Tray", log);
    auto* menu = new TProbe(&form2, "Menu", log);
    tray->forget = menu;
    tray->FreeNotification(menu);
    tray->FreeNotification(menu);  // asking twice links once
    log.clear();
    delete menu;
    EXPECT_EQ(tray->forget, nullptr);
    // The linked component in the other form hears before Menu's own owner.
    EXPECT_EQ(log, (Log{"destroy Menu", "Tray hears remove Menu", "Form2 hears remove Menu"}));
}

TEST(Component, FreeNotificationWorksBothWaysSoNeitherIsToldAfterItIsGone)
{
    Log log;
    TProbe form1(nullptr, "Form1", log);
    TProbe form2(nullptr, "Form2", log);
    auto* tray = new TProbe(&form1, "Tray", log);
    auto* menu = new TProbe(&form2, "Menu", log);
    tray->FreeNotification(menu);
    log.clear();
    delete tray;
    // The link runs both ways: freeing Tray tells Menu and drops the link, so Menu's later
    // deletion does not tell Tray.
    EXPECT_EQ(log, (Log{"destroy Tray", "Menu hears remove Tray", "Form1 hears remove Tray"}));
    log.clear();
    delete menu;
    EXPECT_EQ(log, (Log{"destroy Menu", "Form2 hears remove Menu"}));
}

TEST(Component, RemovedFreeNotificationTellsNothing)
{
    Log log;
    TProbe form1(nullptr, "Form1", log);
    TProbe form2(nullptr, "Form2", log);
    auto* tray = new TProbe(&form1, "Tray", log);
    auto* menu = new TProbe(&form2, "Menu", log);
    tray->FreeNotification(menu);
    tray->RemoveFreeNotification(menu);
    log.clear();
    delete menu;
    EXPECT_EQ(log, (Log{"destroy Menu", "Form2 hears remove Menu"}));
}

TEST(Component, ANotifiedComponentMayFreeASiblingWhileTheOwnerNotifies)
{
    Log log;
    TProbe form(nullptr, "Form1", log);
    auto* a = new TProbe(&form, "A", log);
    auto* b = new TProbe(&form, "B", log);
    auto* c = new TProbe(&form, "C", log);
    auto* d = new TProbe(&form, "D", log);
    // D is told first; it frees C, whom the owner would tell next.
    d->freeOnRemovalOf = a;
    d->victim = c;
    log.clear();
    // C is freed partway through the owner's round of notices, so the owner must skip it; B and D
    // are each told exactly once.
    delete a;
    int bHeard = 0;
    int dHeard = 0;
    for (const std::string& line : log) {
        bHeard += line == "B hears remove A";
        dHeard += line == "D hears remove A";
        EXPECT_NE(line, "C hears remove A");
    }
    EXPECT_EQ(bHeard, 1);
    EXPECT_EQ(dHeard, 1);
    EXPECT_EQ(form.ComponentCount(), 2);
    EXPECT_EQ(form.Components(0), b);
    EXPECT_EQ(form.Components(1), d);
}

TEST(Component, LoadingStateEndsBeforeLoadedRuns)
{
    Log log;
    TProbe form(nullptr, "Form1", log);
    form.BeginLoading();
    EXPECT_TRUE(form.ComponentState() & csLoading);
    // EndLoading clears csLoading before calling Loaded, so the log has no "(still loading)".
    form.EndLoading();
    EXPECT_FALSE(form.ComponentState() & csLoading);
    EXPECT_EQ(log, (Log{"loaded Form1"}));
}

TEST(Component, NamePathAndTag)
{
    TComponent owner(nullptr);
    auto* c = new TComponent(&owner);
    c->SetName("WebPost1");
    c->SetTag(3);
    EXPECT_EQ(c->GetNamePath(), "WebPost1");
    EXPECT_EQ(c->Tag(), 3);
    // An empty name finds nothing, even with a named component present.
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    EXPECT_EQ(owner.FindComponent("Other"), nullptr);
}

} // namespace
