// The layout resource: a text description of a form and its components that
// the reader turns into live objects. Each class publishes its properties in a
// per-class table (base-class properties inherited); a form publishes its
// handler methods and component fields by name.
//
// The text format, one object:
//
//   object Form1: TForm1
//     Caption = 'Tavimor V1.5'          string: UTF-8 in quotes, '' for a quote,
//                                       #13#10 for control bytes, + joins pieces
//     Width = 640                       integer
//     Visible = False                   identifier (True/False, enum names,
//                                       handler names, component names)
//     Anchors = [akLeft, akTop]         set of identifiers
//     Font.Height = -12                 property of a published sub-object
//     Items = (                         string list
//       'one'
//       'two')
//     Fields = <                        collection items
//       item
//         Name = ''
//       end>
//     Picture = file 'logo.jpg'         bytes of a file embedded beside the layout
//     OnCreate = FormCreate             event bound to the form's handler
//     object Panel1: TPanel             owned component; nested objects are
//       ...                             also children of their enclosing control
//     end
//   end
//
// Comments run from "//" to the end of a line. One property per line; an
// object's properties come before the objects inside it. The root object's
// class must be registered and be the form's class (or a base of it); every
// field the form publishes must receive a component. Texts must have a code
// page 936 form. Any error (syntax, unknown class, property, value, handler
// or component) raises ELayoutError "line N: ..." with the line number;
// exceptions raised by the objects' own setters pass unchanged.
#pragma once

#include "platform/vcl/classes.h"

#include <any>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class ELayoutError : public Exception {
public:
    ELayoutError(int line, const std::string& message);
    int Line() const { return line_; }

private:
    int line_;
};

struct TLayoutItem;

// One value as the layout text gives it.
struct TLayoutValue {
    enum class Kind { Integer, String, Identifier, Set, List, Collection, File };
    Kind kind = Kind::Integer;
    long long integer = 0;
    std::string text;                   // String (UTF-8), Identifier, File (its name)
    std::vector<std::string> elements;  // Set (identifiers), List (UTF-8 strings)
    std::vector<TLayoutItem> items;     // Collection
    int line = 0;
};

struct TLayoutProperty {
    std::string name;  // may be dotted: "Font.Height"
    TLayoutValue value;
    int line = 0;
};

struct TLayoutItem {
    std::vector<TLayoutProperty> properties;
    int line = 0;
};

class TLayoutReader;

// How one published property takes a layout value.
using TPropertyWriter = std::function<void(TPersistent* instance, const TLayoutValue& value, TLayoutReader& reader)>;
// How a published sub-object (Font, Panels, Items) is reached from its holder.
using TSubObjectGetter = std::function<TPersistent*(TPersistent* instance)>;

struct TClassInfo {
    std::string name;
    std::string parentName;
    const TClassInfo* parent = nullptr;  // set once the parent class is registered too
    std::function<TComponent*(TComponent* owner)> create;  // empty for classes the layout never creates
    std::map<std::string, TPropertyWriter> properties;
    std::map<std::string, TSubObjectGetter> subObjects;

    const TPropertyWriter* FindProperty(const std::string& property) const;
    const TSubObjectGetter* FindSubObject(const std::string& property) const;
};

// All classes the layout may name, by class name. Classes may register in
// any order; a parent registered later is linked when it arrives.
class TClassRegistry {
public:
    static TClassRegistry& Instance();
    TClassInfo& Add(const std::string& name, const std::string& parentName);
    const TClassInfo* Find(const std::string& name) const;
    // The most derived registered class of an object (by its dynamic type).
    const TClassInfo* ClassOf(const TPersistent* instance) const;

    // Records how to recognise an object of the class (its dynamic type).
    void SetTypeTest(const std::string& name, std::function<bool(const TPersistent*)> isInstance);

private:
    std::map<std::string, TClassInfo> classes_;
    std::map<std::string, std::function<bool(const TPersistent*)>> typeTests_;
};

// The names a form publishes for its layout: handler methods and the fields
// that receive its components.
class TPublished {
public:
    template <class Form, class... Args>
    void Method(const std::string& name, Form* form, void (Form::*method)(Args...))
    {
        methods_[name] = TMethodEvent<void(Args...)>(form, method);
    }

    template <class Component>
    void Field(const std::string& name, Component*& field)
    {
        fields_[name] = [&field](TComponent* component) {
            field = dynamic_cast<Component*>(component);
            return field != nullptr;
        };
    }

    const std::any* FindMethod(const std::string& name) const;
    // Every field's name; the reader requires a component for each.
    std::vector<std::string> FieldNames() const;
    // Fills the field of that name; false when the component has the wrong class.
    // A component with no field of its name is fine: the form simply does not refer to it.
    bool AssignField(const std::string& name, TComponent* component) const;

private:
    std::map<std::string, std::any> methods_;
    std::map<std::string, std::function<bool(TComponent*)>> fields_;
};

// Embedded files (layouts, pictures), compiled into the executable.
const std::string* FindEmbeddedFile(const std::string& name);
void RegisterEmbeddedFile(const std::string& name, std::string bytes);

class TLayoutReader {
public:
    // Reads `layoutText` into `root`: sets the root's properties, creates the
    // owned components, binds events, fills fields, resolves references, then
    // runs Loaded on the root and every component in layout order.
    static void Read(TComponent* root, const TPublished& published, const std::string& layoutText);

    // Used by property writers.
    template <class Event>
    Event Handler(const TLayoutValue& value) const;
    // Resolves a component named in the layout once every component exists.
    void AddFixup(const TLayoutValue& value, std::function<bool(TComponent*)> assign);
    String Text(const TLayoutValue& value) const;  // a string value, in code page 936
    const std::string& FileBytes(const TLayoutValue& value) const;
    [[noreturn]] void Fail(const TLayoutValue& value, const std::string& message) const;

private:
    TLayoutReader(TComponent* root, const TPublished& published) : root_(root), published_(published) {}
    const std::any& MethodNamed(const TLayoutValue& value) const;

    struct Fixup {
        TLayoutValue value;
        std::function<bool(TComponent*)> assign;
    };
    friend class TLayoutBuilder;
    TComponent* root_;
    const TPublished& published_;
    std::vector<Fixup> fixups_;
};

template <class Event>
Event TLayoutReader::Handler(const TLayoutValue& value) const
{
    const std::any& method = MethodNamed(value);
    if (const auto* event = std::any_cast<Event>(&method))
        return *event;
    Fail(value, "handler '" + value.text + "' does not fit this event");
}

// Registration of a class's published properties, used once per class:
//
//   static const bool registered = Publish<TPanel>("TPanel", "TCustomControl")
//       .Property("Caption", &TPanel::SetCaption)
//       .Enum("Align", &TControl::SetAlign, {{"alNone", alNone}, {"alClient", alClient}})
//       .Done();
template <class T>
class Publish {
public:
    Publish(const std::string& name, const std::string& parentName)
        : info_(TClassRegistry::Instance().Add(name, parentName))
    {
        TClassRegistry::Instance().SetTypeTest(name, [](const TPersistent* p) { return dynamic_cast<const T*>(p) != nullptr; });
        if constexpr (std::is_base_of_v<TComponent, T> && std::is_constructible_v<T, TComponent*>)
            info_.create = [](TComponent* owner) -> TComponent* { return new T(owner); };
    }

    // Integer, Boolean (True/False) and String properties, by the setter's parameter type.
    template <class C, class V>
    Publish& Property(const std::string& name, void (C::*setter)(V))
    {
        using Value = std::remove_cvref_t<V>;
        info_.properties[name] = [setter](TPersistent* p, const TLayoutValue& v, TLayoutReader& r) {
            (static_cast<C*>(static_cast<T*>(p))->*setter)(Convert<Value>(v, r));
        };
        return *this;
    }

    // An enumeration or a set (a bitwise OR of the named members).
    template <class C, class V>
    Publish& Enum(const std::string& name, void (C::*setter)(V), std::map<std::string, long long> members)
    {
        using Value = std::remove_cvref_t<V>;
        info_.properties[name] = [setter, members](TPersistent* p, const TLayoutValue& v, TLayoutReader& r) {
            long long result = 0;
            auto lookup = [&](const std::string& member) {
                const auto it = members.find(member);
                if (it == members.end())
                    r.Fail(v, "unknown value '" + member + "'");
                return it->second;
            };
            if (v.kind == TLayoutValue::Kind::Identifier)
                result = lookup(v.text);
            else if (v.kind == TLayoutValue::Kind::Set)
                for (const std::string& member : v.elements)
                    result |= lookup(member);
            else if (v.kind == TLayoutValue::Kind::Integer)
                result = v.integer;
            else
                r.Fail(v, "expected a name or a set");
            (static_cast<C*>(static_cast<T*>(p))->*setter)(static_cast<Value>(result));
        };
        return *this;
    }

    // An event bound to a handler the form publishes.
    template <class C, class E>
    Publish& Event(const std::string& name, void (C::*setter)(E))
    {
        using Value = std::remove_cvref_t<E>;
        info_.properties[name] = [setter](TPersistent* p, const TLayoutValue& v, TLayoutReader& r) {
            if (v.kind != TLayoutValue::Kind::Identifier)
                r.Fail(v, "expected a handler name");
            (static_cast<C*>(static_cast<T*>(p))->*setter)(r.Handler<Value>(v));
        };
        return *this;
    }

    // A reference to another component of the form, resolved after reading.
    template <class C, class Component>
    Publish& Reference(const std::string& name, void (C::*setter)(Component*))
    {
        info_.properties[name] = [setter](TPersistent* p, const TLayoutValue& v, TLayoutReader& r) {
            if (v.kind != TLayoutValue::Kind::Identifier)
                r.Fail(v, "expected a component name");
            auto* self = static_cast<C*>(static_cast<T*>(p));
            r.AddFixup(v, [self, setter](TComponent* c) {
                auto* typed = dynamic_cast<Component*>(c);
                if (!typed)
                    return false;
                (self->*setter)(typed);
                return true;
            });
        };
        return *this;
    }

    // A string list property: `Items = ('a' 'b')` replaces the lines.
    template <class C>
    Publish& Strings(const std::string& name, TStrings* (C::*getter)())
    {
        info_.properties[name] = [getter](TPersistent* p, const TLayoutValue& v, TLayoutReader& r) {
            if (v.kind != TLayoutValue::Kind::List)
                r.Fail(v, "expected a list of strings");
            TStrings* lines = (static_cast<C*>(static_cast<T*>(p))->*getter)();
            lines->Clear();
            for (const std::string& line : v.elements)
                lines->Add(Utf8ToCp936(line));
        };
        return *this;
    }

    // A collection property: each `item ... end` adds one item and sets its properties.
    template <class C, class Collection>
    Publish& Items(const std::string& name, Collection* (C::*getter)());

    // A published sub-object whose own properties the layout sets with a dotted name.
    template <class C, class Sub>
    Publish& Object(const std::string& name, Sub* (C::*getter)())
    {
        info_.subObjects[name] = [getter](TPersistent* p) -> TPersistent* {
            return (static_cast<C*>(static_cast<T*>(p))->*getter)();
        };
        return *this;
    }

    // The bytes of an embedded file named beside the layout.
    template <class C>
    Publish& File(const std::string& name, void (C::*setter)(const std::string& bytes))
    {
        info_.properties[name] = [setter](TPersistent* p, const TLayoutValue& v, TLayoutReader& r) {
            (static_cast<C*>(static_cast<T*>(p))->*setter)(r.FileBytes(v));
        };
        return *this;
    }

    bool Done() const { return true; }

private:
    template <class Value>
    static Value Convert(const TLayoutValue& v, TLayoutReader& r)
    {
        if constexpr (std::is_same_v<Value, bool>) {
            if (v.kind == TLayoutValue::Kind::Identifier && (v.text == "True" || v.text == "False"))
                return v.text == "True";
            r.Fail(v, "expected True or False");
        } else if constexpr (std::is_integral_v<Value>) {
            if (v.kind != TLayoutValue::Kind::Integer)
                r.Fail(v, "expected an integer");
            if (!std::in_range<Value>(v.integer))
                r.Fail(v, "integer out of range");
            return static_cast<Value>(v.integer);
        } else if constexpr (std::is_same_v<Value, String>) {
            return r.Text(v);
        } else {
            static_assert(sizeof(Value) == 0, "use Enum, Event, Reference, Strings, Items, Object or File");
        }
    }

    TClassInfo& info_;
};

// Applies item properties through the collection's item class.
void ReadCollectionItems(TCollection* collection, const TLayoutValue& value, TLayoutReader& reader);

template <class T>
template <class C, class Collection>
Publish<T>& Publish<T>::Items(const std::string& name, Collection* (C::*getter)())
{
    info_.properties[name] = [getter](TPersistent* p, const TLayoutValue& v, TLayoutReader& r) {
        if (v.kind != TLayoutValue::Kind::Collection)
            r.Fail(v, "expected collection items");
        ReadCollectionItems((static_cast<C*>(static_cast<T*>(p))->*getter)(), v, r);
    };
    return *this;
}
