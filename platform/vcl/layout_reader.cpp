/*
 * Builds a form's components from layout text: ParseLayout first turns the whole text into a tree,
 * and TLayoutBuilder then walks that tree. Each class must be known to TClassRegistry with its
 * bases resolved. Children are created by the class's factory, with the root as owner, and stored
 * in the form's published fields; properties are set through each class's writers. References to
 * components are queued on the reader and resolved only after every component exists. Each failure
 * throws ELayoutError with a layout line.
 */
#include "platform/vcl/layout.h"
#include "platform/vcl/layout_parser.h"

#include <set>
#include <string_view>

ELayoutError::ELayoutError(int line, const std::string& message)
    : Exception(String("line " + std::to_string(line) + ": " + message)), line_(line)
{
}

namespace {

[[noreturn]] void FailAt(int line, const std::string& message)
{
    throw ELayoutError(line, message);
}

// A class whose base never registered would lose the base's properties
// without a word: refuse it.
void CheckBases(const TClassInfo* info, int line)
{
    // Walks up the parent chain. Only the topmost class reached can have a null parent, and one
    // that still records a parentName has a base that was never registered.
    for (; info; info = info->parent)
        if (!info->parent && !info->parentName.empty())
            FailAt(line, "class " + info->name + " has the unregistered base class '" + info->parentName + "'");
}

// Sets one property; a dotted name walks through published sub-objects.
void SetProperty(TPersistent* instance, const TClassInfo* info, const TLayoutProperty& property, TLayoutReader& reader)
{
    // Example "Font.Color": "Font" is looked up with FindSubObject and its getter yields the
    // sub-object. That object's class then supplies the writer for "Color". Each dotted part moves
    // both the instance and the class one level down.
    std::string_view rest = property.name;
    for (auto dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
        const std::string part(rest.substr(0, dot));
        const TSubObjectGetter* getter = info->FindSubObject(part);
        if (!getter)
            FailAt(property.line, "class " + info->name + " has no object property '" + part + "'");
        instance = (*getter)(instance);
        if (!instance)
            FailAt(property.line, "property '" + part + "' holds no object");
        // The class is taken from the sub-object itself, so a derived sub-object exposes its own
        // properties.
        info = TClassRegistry::Instance().ClassOf(instance);
        if (!info)
            FailAt(property.line, "the object of property '" + part + "' has no published properties");
        CheckBases(info, property.line);
        rest.remove_prefix(dot + 1);
    }
    const TPropertyWriter* writer = info->FindProperty(std::string(rest));
    if (!writer)
        FailAt(property.line, "unknown property '" + property.name + "' of class " + info->name);
    (*writer)(instance, property.value, reader);
}

// True when info is the ancestor itself or lies below it; a null info gives false.
bool InheritsFrom(const TClassInfo* info, const TClassInfo* ancestor)
{
    for (; info; info = info->parent)
        if (info == ancestor)
            return true;
    return false;
}

} // namespace

// Builds the objects of a parsed layout through one reader.
class TLayoutBuilder {
public:
    TLayoutBuilder(TComponent* root, const TPublished& published) : reader_(root, published) {}

    // The root's actual class must be the layout's class or derive from it. A form class derived
    // from the layout's class is therefore accepted.
    void Build(const TLayoutObject& layout)
    {
        TComponent* root = reader_.root_;
        const TClassInfo* info = TClassRegistry::Instance().Find(layout.className);
        if (!info)
            FailAt(layout.line, "unknown class '" + layout.className + "'");
        CheckBases(info, layout.line);
        if (!InheritsFrom(TClassRegistry::Instance().ClassOf(root), info))
            FailAt(layout.line, "the form is not a " + layout.className);
        // order_ begins with the root, and children are added as they are created, so EndLoading
        // runs in creation order, parents before their children.
        root->BeginLoading();
        root->SetName(String(layout.name));
        order_.push_back(root);
        for (const TLayoutProperty& property : layout.properties)
            SetProperty(root, info, property, reader_);
        ReadChildren(layout, root);
        // Runs after every component exists, so a property may name a component that is declared
        // later in the layout.
        ResolveFixups();
        CheckFields(layout.line);
        for (TComponent* component : order_)
            component->EndLoading();
    }

private:
    // Depth-first. The layout parent becomes the parent component, while the root owns every
    // component it creates. A new name must differ from the root's name and from every component
    // the root already owns.
    void ReadChildren(const TLayoutObject& layout, TComponent* parent)
    {
        TComponent* root = reader_.root_;
        for (const TLayoutObject& child : layout.children) {
            const TClassInfo* info = TClassRegistry::Instance().Find(child.className);
            if (!info)
                FailAt(child.line, "unknown class '" + child.className + "'");
            CheckBases(info, child.line);
            if (!info->create)
                FailAt(child.line, "class " + child.className + " cannot be created from a layout");
            const String name(child.name);
            if (name == root->Name() || root->FindComponent(name))
                FailAt(child.line, "duplicate component name '" + child.name + "'");
            TComponent* component = info->create(root);
            component->BeginLoading();
            component->SetName(name);
            // The component goes into the form field of the same name; a false result from
            // AssignField stops the load.
            if (!reader_.published_.AssignField(child.name, component))
                FailAt(child.line, "the form's field '" + child.name + "' cannot hold a " + child.className);
            // Records the name for CheckFields.
            created_.insert(child.name);
            component->SetParentComponent(parent);
            order_.push_back(component);
            for (const TLayoutProperty& property : child.properties)
                SetProperty(component, info, property, reader_);
            ReadChildren(child, component);
        }
    }

    // A fixup naming the root resolves to the root itself; any other name is looked up among the
    // root's components. The assign callback returns false when the component's class does not
    // fit.
    void ResolveFixups()
    {
        TComponent* root = reader_.root_;
        for (const TLayoutReader::Fixup& fixup : reader_.fixups_) {
            const String name(fixup.value.text);
            TComponent* component = name == root->Name() ? root : root->FindComponent(name);
            if (!component)
                FailAt(fixup.value.line, "unknown component '" + fixup.value.text + "'");
            if (!fixup.assign(component))
                FailAt(fixup.value.line, "component '" + fixup.value.text + "' has the wrong class here");
        }
    }

    // A form's field left empty would fail far from its cause; fail here.
    void CheckFields(int line) const
    {
        // Every field the form publishes must have received a component created from this layout.
        for (const std::string& field : reader_.published_.FieldNames())
            if (!created_.count(field))
                FailAt(line, "the layout has no component for the form's field '" + field + "'");
    }

    TLayoutReader reader_;
    std::vector<TComponent*> order_;
    std::set<std::string> created_;
};

// The whole text is parsed before anything is built, so a syntax error throws before any component
// is changed.
void TLayoutReader::Read(TComponent* root, const TPublished& published, const std::string& layoutText)
{
    const TLayoutObject layout = ParseLayout(layoutText);
    TLayoutBuilder(root, published).Build(layout);
}

void TLayoutReader::AddFixup(const TLayoutValue& value, std::function<bool(TComponent*)> assign)
{
    fixups_.push_back({value, std::move(assign)});
}

// Converts the UTF-8 text to code page 936; StringExpression has already checked that this
// conversion succeeds.
String TLayoutReader::Text(const TLayoutValue& value) const
{
    if (value.kind != TLayoutValue::Kind::String)
        Fail(value, "expected a string");
    return Utf8ToCp936(value.text);
}

// value.text names the embedded file, and the reference returned points at the bytes
// FindEmbeddedFile holds.
const std::string& TLayoutReader::FileBytes(const TLayoutValue& value) const
{
    if (value.kind != TLayoutValue::Kind::File)
        Fail(value, "expected file 'name'");
    const std::string* bytes = FindEmbeddedFile(value.text);
    if (!bytes)
        Fail(value, "no embedded file '" + value.text + "'");
    return *bytes;
}

void TLayoutReader::Fail(const TLayoutValue& value, const std::string& message) const
{
    throw ELayoutError(value.line, message);
}

const std::any& TLayoutReader::MethodNamed(const TLayoutValue& value) const
{
    const std::any* method = published_.FindMethod(value.text);
    if (!method)
        Fail(value, "unknown handler '" + value.text + "'");
    return *method;
}

// Clears the collection first, so the layout's items replace any it already had. Each item's class
// comes from the instance that Add returns.
void ReadCollectionItems(TCollection* collection, const TLayoutValue& value, TLayoutReader& reader)
{
    collection->Clear();
    for (const TLayoutItem& item : value.items) {
        TCollectionItem* instance = collection->Add();
        const TClassInfo* info = TClassRegistry::Instance().ClassOf(instance);
        if (!info)
            FailAt(item.line, "the collection's items have no published properties");
        CheckBases(info, item.line);
        for (const TLayoutProperty& property : item.properties)
            SetProperty(instance, info, property, reader);
    }
}
