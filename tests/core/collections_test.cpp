/*
 * Tests the collection and string-list classes. A counter of live items goes up in each item's
 * constructor and down in its destructor. This lets every fixture test check in TearDown that
 * whatever its collection created has been freed. TFields adds typed accessors over the base
 * class's Add and GetItem, and an owner through which name paths are built.
 */
#include "platform/vcl/classes.h"

#include <gtest/gtest.h>

namespace {

// Reset in SetUp and checked in TearDown by each CollectionTest.
int liveItems = 0;

class TField : public TCollectionItem {
public:
    explicit TField(TCollection* collection) : TCollectionItem(collection) { ++liveItems; }
    ~TField() override { --liveItems; }
    String value;
};

// A collection published by a component, as a poster publishes its fields.
class TFields : public TCollection {
public:
    // MakeCollectionItem<TField> tells the base class which item type Add constructs.
    explicit TFields(TComponent* owner) : TCollection(&MakeCollectionItem<TField>), owner_(owner) {}
    TField* Add() { return static_cast<TField*>(TCollection::Add()); }
    TField* Items(Integer index) const { return static_cast<TField*>(GetItem(index)); }

protected:
    // The owner gives the prefix of the name path; with nullptr, as for orphan, the path is empty.
    TPersistent* GetOwner() override { return owner_; }

private:
    TComponent* owner_;
};

class CollectionTest : public testing::Test {
protected:
    void SetUp() override { liveItems = 0; }
    // Whether items went through Delete, Clear, a direct delete or the collection's destruction,
    // none may remain.
    void TearDown() override { EXPECT_EQ(liveItems, 0); }
};

TEST_F(CollectionTest, AddAppendsInOrder)
{
    TFields fields(nullptr);
    TField* first = fields.Add();
    TField* second = fields.Add();
    EXPECT_EQ(fields.Count(), 2);
    EXPECT_EQ(fields.Items(0), first);
    EXPECT_EQ(fields.Items(1), second);
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(second->Collection(), &fields);
}

TEST_F(CollectionTest, BadPositionsRaiseTheListIndexError)
{
    TFields fields(nullptr);
    fields.Add();
    // The cases are below the range, equal to the count and far beyond it. The message quotes the
    // index as given, Delete raises the same error, and the count stays 1.
    for (Integer index : {-1, 1, 5}) {
        try {
            fields.Items(index);
            FAIL() << index;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), String("List index out of bounds (" + std::to_string(index) + ")"));
        }
        EXPECT_THROW(fields.Delete(index), EListError);
    }
    EXPECT_EQ(fields.Count(), 1);
}

TEST_F(CollectionTest, DeleteClearAndDestructionFreeTheItems)
{
    {
        TFields fields(nullptr);
        fields.Add()->value = "a";
        fields.Add()->value = "b";
        fields.Add()->value = "c";
        // Deleting index 1 moves "c" down to index 1, and its Index follows.
        fields.Delete(1);
        EXPECT_EQ(liveItems, 2);
        EXPECT_EQ(fields.Items(1)->value, "c");
        EXPECT_EQ(fields.Items(1)->Index(), 1);
        fields.Clear();
        EXPECT_EQ(liveItems, 0);
        EXPECT_EQ(fields.Count(), 0);
        fields.Add();
        fields.Add();
    }
    EXPECT_EQ(liveItems, 0);
}

TEST_F(CollectionTest, FreeingAnItemTakesItOutOfItsCollection)
{
    TFields fields(nullptr);
    TField* first = fields.Add();
    TField* second = fields.Add();
    // Deleting an item directly takes it out of its collection, so second moves to index 0.
    delete first;
    EXPECT_EQ(fields.Count(), 1);
    EXPECT_EQ(fields.Items(0), second);
}

TEST_F(CollectionTest, NamePathGoesThroughTheOwner)
{
    TComponent form(nullptr);
    auto* post = new TComponent(&form);
    post->SetName("WebPost1");
    TFields fields(post);
    fields.Add();
    fields.Add();
    // The collection's path is its owner's name plus ".Items"; an item's path adds its index in
    // brackets.
    EXPECT_EQ(fields.GetNamePath(), "WebPost1.Items");
    EXPECT_EQ(fields.Items(1)->GetNamePath(), "WebPost1.Items[1]");

    TFields orphan(nullptr);
    EXPECT_EQ(orphan.GetNamePath(), "");
}

TEST(StringList, TextJoinsWithCrLfAndSplitsOnAnyLineEnd)
{
    TStringList lines;
    // CR LF, a lone CR and a lone LF each end a line, and a last line without an end still counts.
    // Text ends every line with CR LF.
    lines.SetText("a\r\nb\rc\nd");
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines.Text(), "a\r\nb\r\nc\r\nd\r\n");
    struct Case {
        const char* text;
        Integer count;
    } cases[] = {{"", 0}, {"\r\n", 1}, {"x\r\n", 1}, {"\n\n", 2}, {"\r\r\n", 2}, {"x", 1}};
    for (const Case& c : cases) {
        lines.SetText(c.text);
        EXPECT_EQ(lines.Count(), c.count) << c.text;
    }
}

TEST(StringList, EditsAndIndexErrors)
{
    TStringList lines;
    int changes = 0;
    struct Counter : TObject {
        int* count;
        void Changed(TObject*) { ++*count; }
    } counter;
    counter.count = &changes;
    lines.OnChange = TNotifyEvent(&counter, &Counter::Changed);
    lines.Add("b");
    lines.Insert(0, "a");
    lines.Put(1, "c");
    EXPECT_EQ(lines.IndexOf("c"), 1);
    EXPECT_EQ(lines.IndexOf("b"), -1);
    lines.Delete(0);
    EXPECT_EQ(lines[0], "c");
    // One change each for Add, Insert, Put and Delete; IndexOf and reads fire none.
    EXPECT_EQ(changes, 4);
    EXPECT_THROW(lines.Get(1), EListError);
    EXPECT_THROW(lines.Put(-1, "x"), EListError);
    EXPECT_THROW(lines.Insert(2, "x"), EListError);
    EXPECT_THROW(lines.Delete(1), EListError);

    TStringList copy;
    copy.Add("old");
    // Assign replaces "old" rather than appending to it.
    copy.Assign(&lines);
    EXPECT_EQ(copy.Text(), "c\r\n");
}

} // namespace
