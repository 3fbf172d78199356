// The field list: ownership, copying, names for persistence, and the
// poster's place in a layout.
#include "components/webpost/WebPost.h"
#include "platform/vcl/layout.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Add appends a new empty item. Items(i) and GetItem(i) reach the same list, and an index past
// either end throws EListError.
TEST(WebPostItems, AddAppendsEmptyFieldsInOrder)
{
    TWebPost post(nullptr);
    TWebPostItem* first = post.Items()->Add();
    TWebPostItem* second = post.Items()->Add();
    EXPECT_EQ(post.Items()->Count(), 2);
    EXPECT_EQ(post.Items()->Items(0), first);
    EXPECT_EQ(post.Items()->GetItem(1), second);
    EXPECT_EQ(second->Name(), String());
    EXPECT_EQ(second->Value(), String());
    // Index 2 is one past the last of the two items.
    EXPECT_THROW(post.Items()->GetItem(2), EListError);
    EXPECT_THROW(post.Items()->GetItem(-1), EListError);
}

TEST(WebPostItems, WritingItemsCopiesIntoTheOwnList)
{
    TWebPost source(nullptr);
    TWebPost target(nullptr);
    for (const char* name : {"a", "b"}) {
        TWebPostItem* item = source.Items()->Add();
        item->SetName(name);
        item->SetValue(String(std::string(name) + " value"));
    }
    // The target starts with one item of its own, which SetItems must replace rather than keep.
    target.Items()->Add()->SetName("old");
    TWebPostItems* ownList = target.Items();
    TWebPostItem* const firstSource = source.Items()->GetItem(0);

    // SetItems copies the source's fields into the target's existing list object.
    target.SetItems(source.Items());

    // The list object stays the same and only its contents change; the count of 2 shows "old" is
    // gone.
    EXPECT_EQ(target.Items(), ownList);
    ASSERT_EQ(target.Items()->Count(), 2);
    EXPECT_EQ(target.Items()->GetItem(0)->Name(), String("a"));
    EXPECT_EQ(target.Items()->GetItem(1)->Value(), String("b value"));
    EXPECT_NE(target.Items()->GetItem(0), firstSource);
    // Copies, not shared fields.
    firstSource->SetValue("changed");
    EXPECT_EQ(target.Items()->GetItem(0)->Value(), String("a value"));
    // Writing the own list to itself keeps it.
    target.SetItems(target.Items());
    EXPECT_EQ(target.Items()->Count(), 2);
}

TEST(WebPostItems, NamePathGoesThroughTheOwningPoster)
{
    TComponent form(nullptr);
    form.SetName("Form1");
    // Created with form as owner and not deleted here.
    auto* post = new TWebPost(&form);
    post->SetName("WebPost1");
    // The path starts at the poster's name; the owner form's name is not part of it.
    EXPECT_EQ(post->Items()->GetNamePath(), String("WebPost1.Items"));
    post->Items()->Add();
    EXPECT_EQ(post->Items()->GetItem(0)->GetNamePath(), String("WebPost1.Items[0]"));
}

// Gives the layout reader a method to bind OnError to and a field to receive the created poster.
class LayoutHolder : public TComponent {
public:
    using TComponent::TComponent;
    void WebPost1Error(TObject*, String ErrorStr, Integer) { last = ErrorStr; }
    TWebPost* WebPost1 = nullptr;
    String last;
};

// Registers the class at static initialisation under the name the layout text uses; the bool only
// forces the call.
const bool holderRegistered = Publish<LayoutHolder>("TLayoutHolder", "TComponent").Done();

TEST(WebPostLayout, LayoutCreatesAndConfiguresThePoster)
{
    LayoutHolder form(nullptr);
    TPublished published;
    // These entries let the reader resolve "OnError = WebPost1Error" and store the created object
    // in WebPost1.
    published.Method("WebPost1Error", &form, &LayoutHolder::WebPost1Error);
    published.Field("WebPost1", form.WebPost1);
    // The first item, with an empty name and value, must still be created, which is why the count
    // is 2.
    TLayoutReader::Read(&form, published,
                        "object Form1: TLayoutHolder\n"
                        "  object WebPost1: TWebPost\n"
                        "    Server = 'www.baidu.com'\n"
                        "    Action = '/add'\n"
                        "    Items = <\n"
                        "      item\n"
                        "        Name = ''\n"
                        "        Value = ''\n"
                        "      end\n"
                        "      item\n"
                        "        Name = 'q'\n"
                        "        Value = '\xE4\xB8\xAD'\n"
                        "      end>\n"
                        "    OnError = WebPost1Error\n"
                        "  end\n"
                        "end\n");
    ASSERT_NE(form.WebPost1, nullptr);
    EXPECT_EQ(form.WebPost1->Owner(), &form);
    EXPECT_EQ(form.WebPost1->Server(), String("www.baidu.com"));
    EXPECT_EQ(form.WebPost1->Action(), String("/add"));
    ASSERT_EQ(form.WebPost1->Items()->Count(), 2);
    EXPECT_EQ(form.WebPost1->Items()->GetItem(0)->Name(), String());
    EXPECT_EQ(form.WebPost1->Items()->GetItem(1)->Value(), Cp936("中"));
    // Calling the event directly shows it was bound to the form's method.
    form.WebPost1->OnError()(form.WebPost1, "text", 1);
    EXPECT_EQ(form.last, String("text"));
}

} // namespace
