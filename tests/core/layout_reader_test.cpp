/*
 * Tests the layout reader, which builds a component tree from a text layout, against test classes
 * registered with the class registry during static initialization. The test classes append their
 * constructor and setter calls to the global events log, noting whether csLoading was set. This
 * lets the tests check the order in which the reader creates components, writes properties,
 * resolves references and calls Loaded. Other tests check fields, owners, parents and values after
 * a read, the binding of events to the form's handlers, the registry's linking of classes, and the
 * line and message of each ELayoutError. The fixture clears events before each test, and tests
 * clear it again before the step they check.
 */
#include "platform/vcl/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;
// Shared by every test class. Constructors and setters append to it, so it must be cleared before
// the step a test checks.
Log events;

std::string NameOf(const TComponent* c)
{
    return c->Name().c_str();
}

// A sub-object reached as Font.Height. It logs under its holder's name because it has no name of
// its own.
class TTestFont : public TPersistent {
public:
    explicit TTestFont(TComponent* holder) : holder_(holder) {}
    void SetHeight(Integer height) { events.push_back(NameOf(holder_) + ".Font.Height=" + std::to_string(height)); }

private:
    TComponent* holder_;
};

class TTestItem : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    void SetLabel(const String& label) { this->label = label; }
    String label;
};

class TTestItems : public TCollection {
public:
    // The collection gets a factory for TTestItem, so every item it adds, including items read
    // from a layout, is of that class.
    TTestItems() : TCollection(&MakeCollectionItem<TTestItem>) {}
    TTestItem* Items(Integer index) const { return static_cast<TTestItem*>(GetItem(index)); }
};

enum TTestAlign { alNone, alTop, alClient };

// Records every write, with whether it came while loading.
class TTestThing : public TComponent {
public:
    // font_ takes this component as its holder. The 'create' entry is how the expected log marks
    // each component the reader makes.
    explicit TTestThing(TComponent* owner) : TComponent(owner), font_(this)
    {
        items_.Add();  // the layout's items replace this one
        events.push_back("create");
    }

    void SetCaption(const String& caption) { caption_ = caption; Record("Caption"); }
    void SetWidth(Integer width) { Record("Width=" + std::to_string(width)); }
    void SetVisible(bool visible) { Record(visible ? "Visible=True" : "Visible=False"); }
    void SetAlign(TTestAlign align) { Record("Align=" + std::to_string(align)); }
    void SetAnchors(unsigned anchors) { Record("Anchors=" + std::to_string(anchors)); }
    void SetOnClick(TNotifyEvent event) { OnClick = event; Record("OnClick"); }
    void SetBuddy(TTestThing* buddy) { buddy_ = buddy; Record("Buddy=" + NameOf(buddy)); }
    void SetPicture(const std::string& bytes) { picture_ = bytes; Record("Picture"); }
    // Always throws, so the test can check that a setter's exception reaches the caller with its
    // own type.
    void SetFailing(Integer) { throw Exception("setter failed"); }
    TTestFont* Font() { return &font_; }
    TStrings* Lines() { return &lines_; }
    TTestItems* Items() { return &items_; }

    void SetParentComponent(TComponent* parent) override { parent_ = parent; }

    TNotifyEvent OnClick;
    String caption_;
    TTestThing* buddy_ = nullptr;
    TComponent* parent_ = nullptr;
    std::string picture_;
    TStringList lines_;

protected:
    // Logs after the base Loaded and adds a note if csLoading is still set then. The expected log
    // carries no note, so csLoading is already clear when this runs.
    void Loaded() override
    {
        TComponent::Loaded();
        events.push_back("Loaded " + NameOf(this) + ((ComponentState() & csLoading) ? " (still loading)" : ""));
    }

private:
    // Appends ' (not loading)' when csLoading is clear, so any write made outside a read shows in
    // the log.
    void Record(const std::string& what)
    {
        events.push_back(NameOf(this) + "." + what + ((ComponentState() & csLoading) ? "" : " (not loading)"));
    }

    TTestFont font_;
    TTestItems items_;
};

class TTestPanel : public TTestThing {
public:
    using TTestThing::TTestThing;
    // Color is registered only for TTestPanel, so the reader treats it as unknown on TTestThing
    // and on the form.
    void SetColor(Integer color) { color_ = color; }
    Integer color_ = 0;
};

class TTestForm : public TTestThing {
public:
    explicit TTestForm(TComponent* owner) : TTestThing(owner)
    {
        // The reader binds OnClick values to these handlers by name and stores the components
        // named Panel1 and Thing1 into these fields. A layout for this form must therefore create
        // both components.
        published.Method("ButtonClick", this, &TTestForm::ButtonClick);
        published.Method("KeyDown", this, &TTestForm::KeyDown);
        published.Field("Panel1", Panel1);
        published.Field("Thing1", Thing1);
    }

    void ButtonClick(TObject* sender) { clickedBy = sender; }
    // The extra Integer parameter makes this handler unfit for a TNotifyEvent property.
    void KeyDown(TObject*, Integer) {}

    TPublished published;
    TTestPanel* Panel1 = nullptr;
    TTestThing* Thing1 = nullptr;
    TObject* clickedBy = nullptr;
};

// A form that publishes nothing, for layouts without fields.
class TBareForm : public TComponent {
public:
    using TComponent::TComponent;
};

// Registered with a base class that never registers.
class TOrphan : public TComponent {
public:
    using TComponent::TComponent;
};

// Runs during static initialization, so every class is registered before any test. TTestPanel
// registers before its base TTestThing. TOrphan names a base that is never registered, and
// TTestFont, a TPersistent, is refused as a layout object with 'cannot be created'. Enum maps
// names to values, and a bracketed set ORs them, so [akLeft, akTop] gives 1 | 2 = 3.
const bool registered =
    Publish<TTestFont>("TTestFont", "TPersistent").Property("Height", &TTestFont::SetHeight).Done()
    && Publish<TTestItem>("TTestItem", "TCollectionItem").Property("Label", &TTestItem::SetLabel).Done()
    // The derived class registers before its base: the registry links them anyway.
    && Publish<TTestPanel>("TTestPanel", "TTestThing").Property("Color", &TTestPanel::SetColor).Done()
    && Publish<TTestThing>("TTestThing", "TComponent")
           .Property("Caption", &TTestThing::SetCaption)
           .Property("Width", &TTestThing::SetWidth)
           .Property("Visible", &TTestThing::SetVisible)
           .Enum("Align", &TTestThing::SetAlign, {{"alNone", alNone}, {"alTop", alTop}, {"alClient", alClient}})
           .Enum("Anchors", &TTestThing::SetAnchors, {{"akLeft", 1}, {"akTop", 2}, {"akRight", 4}})
           .Event("OnClick", &TTestThing::SetOnClick)
           .Reference("Buddy", &TTestThing::SetBuddy)
           .Strings("Lines", &TTestThing::Lines)
           .Items("Items", &TTestThing::Items)
           .Object("Font", &TTestThing::Font)
           .File("Picture", &TTestThing::SetPicture)
           .Property("Failing", &TTestThing::SetFailing)
           .Done()
    && Publish<TTestForm>("TTestForm", "TTestThing").Done()
    && Publish<TBareForm>("TBareForm", "TComponent").Done()
    && Publish<TOrphan>("TOrphan", "TNeverRegistered").Done();

// Caption joins strings with '+', embeds control characters with #13#10 and a quote by doubling
// it, and continues onto the next line. #20013 is a character by number. Lines fills a string
// list, Items a collection, and Picture names an embedded file. Buddy refers forward to Thing1 and
// up to Form1.
const char* const kLayout = R"(// the test form
object Form1: TTestForm
  Caption = 'Main'
  object Panel1: TTestPanel
    Width = 10
    Caption = 'A' + 'b'#13#10'中''s' +
      ' end'
    Visible = True
    Align = alClient
    Anchors = [akLeft, akTop]
    Font.Height = -12
    OnClick = ButtonClick
    Buddy = Thing1
    Color = 7
    Lines = (
      'one'
      'zwei' + ' drei'
      '')
    Items = <
      item
        Label = 'x'
      end
      item
        Label = #20013
      end>
    Picture = file 'core_test_picture.bin'
    object Thing1: TTestThing
      Tag = 5
      Buddy = Form1
    end
  end
  object Other: TTestThing
    Visible = False
  end
end
)";

class LayoutReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        events.clear();
        // Registered before each test so that Picture = file 'core_test_picture.bin' resolves to
        // these six bytes.
        RegisterEmbeddedFile("core_test_picture.bin", std::string("\x89PNG\0\1", 6));
    }
};

TEST_F(LayoutReaderTest, CreatesComponentsAndWritesPropertiesInLayoutOrder)
{
    TTestForm form(nullptr);
    // Cleared after the form is built, so its own 'create' entry is dropped and only the reader's
    // work is logged.
    events.clear();
    TLayoutReader::Read(&form, form.published, kLayout);

    // Properties are written in reading order, each child is created when its object line is
    // reached, references wait until the end, and Loaded runs for the root and then for the
    // children in creation order. Tag, Color, Lines and Items log nothing, so they do not appear.
    // Align=2 is alClient, and Anchors=3 is akLeft with akTop.
    const Log expected = {
        "Form1.Caption",
        "create",
        "Panel1.Width=10",
        "Panel1.Caption",
        "Panel1.Visible=True",
        "Panel1.Align=2",
        "Panel1.Anchors=3",
        "Panel1.Font.Height=-12",
        "Panel1.OnClick",
        "Panel1.Picture",
        "create",
        "create",
        "Other.Visible=False",
        // References are resolved once every component exists.
        "Panel1.Buddy=Thing1",
        "Thing1.Buddy=Form1",
        "Loaded Form1",
        "Loaded Panel1",
        "Loaded Thing1",
        "Loaded Other",
    };
    EXPECT_EQ(events, expected);
}

TEST_F(LayoutReaderTest, FillsFieldsOwnersParentsAndValues)
{
    TTestForm form(nullptr);
    TLayoutReader::Read(&form, form.published, kLayout);

    EXPECT_EQ(form.Name(), "Form1");
    ASSERT_NE(form.Panel1, nullptr);
    ASSERT_NE(form.Thing1, nullptr);
    EXPECT_EQ(form.Panel1->Name(), "Panel1");
    // The owner is the form for every component however deep, while the parent follows the
    // nesting: Thing1 sits inside Panel1 and gets Panel1 as its parent.
    EXPECT_EQ(form.Thing1->Owner(), &form);
    EXPECT_EQ(form.Panel1->parent_, &form);
    EXPECT_EQ(form.Thing1->parent_, form.Panel1);
    EXPECT_EQ(form.FindComponent("Other")->Owner(), &form);
    EXPECT_EQ(form.Thing1->Tag(), 5);
    EXPECT_EQ(form.Panel1->color_, 7);
    // The pieces are joined, #13#10 becomes CR LF, the doubled quote becomes one quote, and the
    // source text is converted to code page 936.
    EXPECT_EQ(form.Panel1->caption_, String("Ab\r\n\xD6\xD0's end"));
    EXPECT_EQ(form.Panel1->buddy_, form.Thing1);
    EXPECT_EQ(form.Thing1->buddy_, &form);
    EXPECT_EQ(form.Panel1->picture_, std::string("\x89PNG\0\1", 6));
    // Each Lines entry becomes a CRLF-ended line, the empty one too, and '+' joins two strings
    // into one entry.
    EXPECT_EQ(form.Panel1->lines_.Text(), "one\r\nzwei drei\r\n\r\n");
    TTestItems* items = form.Panel1->Items();
    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ(items->Items(0)->label, "x");
    EXPECT_EQ(items->Items(1)->label, String("\xD6\xD0"));
    // Neither the root nor a child is left in csLoading after the read.
    for (TComponent* c : {static_cast<TComponent*>(&form), static_cast<TComponent*>(form.Panel1)})
        EXPECT_FALSE(c->ComponentState() & csLoading);
}

TEST_F(LayoutReaderTest, EventsCallTheFormsHandler)
{
    TTestForm form(nullptr);
    TLayoutReader::Read(&form, form.published, kLayout);
    ASSERT_TRUE(form.Panel1->OnClick);
    // The event is bound with the form as its target, so calling it runs ButtonClick with the
    // given sender.
    EXPECT_EQ(form.Panel1->OnClick.Target(), &form);
    form.Panel1->OnClick(form.Panel1);
    EXPECT_EQ(form.clickedBy, form.Panel1);
}

TEST_F(LayoutReaderTest, ExceptionsOfSettersPassUnchanged)
{
    TBareForm form(nullptr);
    // An empty TPublished requires no fields, so the read gets as far as the Failing setter.
    const TPublished published;
    try {
        TLayoutReader::Read(&form, published, "object F: TBareForm\n  object T: TTestThing\n    Failing = 1\n  end\nend\n");
        FAIL();
    } catch (const ELayoutError&) {
        FAIL() << "wrapped";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "setter failed");
    }
}

TEST(ClassRegistry, LinksAParentRegisteredAfterItsChild)
{
    TClassRegistry& registry = TClassRegistry::Instance();
    // The names are unique to this test because the registry is one instance for the process. The
    // child's parent stays null until the parent is added, and is linked then.
    registry.Add("TCoreTestChild", "TCoreTestParent");
    EXPECT_EQ(registry.Find("TCoreTestChild")->parent, nullptr);
    registry.Add("TCoreTestParent", "TPersistent");
    EXPECT_EQ(registry.Find("TCoreTestChild")->parent, registry.Find("TCoreTestParent"));
    EXPECT_EQ(registry.Find("TCoreTestParent")->parent, registry.Find("TPersistent"));
}

TEST(ClassRegistry, ClassOfIsTheMostDerivedRegisteredClass)
{
    TTestPanel panel(nullptr);
    TTestItems items;
    items.Add();
    // ClassOf gives the most derived registered class: TTestPanel rather than TTestThing.
    // TTestItems is not registered, so its registered base TCollection is named instead.
    EXPECT_EQ(TClassRegistry::Instance().ClassOf(&panel)->name, "TTestPanel");
    EXPECT_EQ(TClassRegistry::Instance().ClassOf(items.Items(0))->name, "TTestItem");
    EXPECT_EQ(TClassRegistry::Instance().ClassOf(&items)->name, "TCollection");
}

// One malformed layout, with the line where the error must be reported and a piece its message
// must contain.
struct BadLayout {
    const char* what;
    std::string text;
    int line;
    std::string message;
};

class LayoutErrors : public testing::TestWithParam<BadLayout> {};

TEST_P(LayoutErrors, FailWithTheLineNumber)
{
    const BadLayout& c = GetParam();
    events.clear();
    TTestForm form(nullptr);
    try {
        TLayoutReader::Read(&form, form.published, c.text);
        FAIL() << "no error";
    } catch (const ELayoutError& e) {
        EXPECT_EQ(e.Line(), c.line);
        const std::string message = e.Message().c_str();
        // rfind at position 0 only matches at the start, so this checks that the message begins
        // with 'line N: '.
        EXPECT_EQ(message.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// The two components every test form needs, after the lines under test.
const std::string kFields = "  object Panel1: TTestPanel\n  end\n  object Thing1: TTestThing\n  end\n";

std::string Form(const std::string& body)
{
    return "object Form1: TTestForm\n" + body + kFields + "end\n";
}

// Lines count from the first layout line. Errors about a whole object, such as a missing end or a
// missing field, point at its opening line, which is 1 for the root. An unknown component, found
// once all components exist, still points at the line that named it, 7 here after the root and the
// four lines of kFields.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutErrors, testing::Values(
    BadLayout{"unknown class", Form("  object X: TNoSuchClass\n  end\n"), 2, "unknown class 'TNoSuchClass'"},
    BadLayout{"unknown root class", "object Form1: TNoSuchForm\nend\n", 1, "unknown class"},
    BadLayout{"root of another class", "object Form1: TTestPanel\nend\n", 1, "not a TTestPanel"},
    BadLayout{"class with an unregistered base", Form("  object X: TOrphan\n  end\n"), 2, "unregistered base class 'TNeverRegistered'"},
    BadLayout{"class without create", Form("  object X: TTestFont\n  end\n"), 2, "cannot be created"},
    BadLayout{"unknown property", Form("  Caption = 'x'\n  Colour = 1\n"), 3, "unknown property 'Colour'"},
    BadLayout{"property of a derived class only", Form("  Color = 1\n"), 2, "unknown property 'Color'"},
    BadLayout{"unknown sub-object", Form("  Fnt.Height = 1\n"), 2, "no object property 'Fnt'"},
    BadLayout{"unknown sub-object property", Form("  Font.Size = 1\n"), 2, "unknown property 'Font.Size'"},
    BadLayout{"unknown handler", Form("  OnClick = NoSuchHandler\n"), 2, "unknown handler 'NoSuchHandler'"},
    BadLayout{"handler of another signature", Form("  OnClick = KeyDown\n"), 2, "does not fit"},
    BadLayout{"unknown component", "object Form1: TTestForm\n" + kFields + "  object X: TTestThing\n    Buddy = Nobody\n  end\nend\n", 7, "unknown component 'Nobody'"},
    BadLayout{"component of the wrong class", Form("  Buddy = M\n  object M: TBareForm\n  end\n"), 2, "wrong class"},
    BadLayout{"unknown enum value", Form("  Align = alLeft\n"), 2, "unknown value 'alLeft'"},
    BadLayout{"unknown set member", Form("  Anchors = [akLeft, akBottom]\n"), 2, "unknown value 'akBottom'"},
    BadLayout{"integer beyond 32 bits", Form("  Width = 2147483648\n"), 2, "out of range"},
    BadLayout{"string for an integer", Form("  Width = '10'\n"), 2, "expected an integer"},
    BadLayout{"integer for a string", Form("  Caption = 10\n"), 2, "expected a string"},
    BadLayout{"name for a boolean", Form("  Visible = Yes\n"), 2, "expected True or False"},
    BadLayout{"missing embedded file", Form("  Picture = file 'absent.jpg'\n"), 2, "no embedded file 'absent.jpg'"},
    BadLayout{"unterminated string", Form("  Caption = 'abc\n"), 2, "unterminated string"},
    BadLayout{"text without a GBK form", Form("  Caption = 'x😀'\n"), 2, "code page 936"},
    BadLayout{"two values on a line", Form("  Width = 10 20\n"), 2, "unexpected '2'"},
    BadLayout{"missing equals sign", Form("  Width 10\n"), 2, "expected '='"},
    BadLayout{"missing end", "object Form1: TTestForm\n  object Panel1: TTestPanel\n  end\n", 1, "has no 'end'"},
    BadLayout{"text after the root", Form("") + "object X: TTestThing\nend\n", 7, "after the end"},
    BadLayout{"property after an object", "object Form1: TTestForm\n" + kFields + "  Width = 1\nend\n", 6, "before the objects"},
    BadLayout{"duplicate name", Form("  object Panel1: TTestPanel\n  end\n"), 4, "duplicate component name 'Panel1'"},
    BadLayout{"field of another class", "object Form1: TTestForm\n  object Panel1: TTestThing\n  end\nend\n", 2, "cannot hold a TTestThing"},
    BadLayout{"field without a component", "object Form1: TTestForm\n  object Panel1: TTestPanel\n  end\nend\n", 1, "field 'Thing1'"},
    BadLayout{"collection without item", Form("  Items = <\n    Label = 'x'\n  >\n"), 3, "expected 'item'"},
    BadLayout{"collection item property", Form("  Items = <\n    item\n      Text = 'x'\n    end>\n"), 4, "unknown property 'Text'"},
    BadLayout{"unclosed set", Form("  Anchors = [akLeft akTop]\n"), 2, "expected ',' or ']'"},
    BadLayout{"list of names", Form("  Lines = (\n    one)\n"), 3, "expected a string"},
    BadLayout{"plus without a string", Form("  Caption = 'a' +\n    Width\n"), 3, "expected a string after '+'"}));

} // namespace
