// The class registry, the names a form publishes, and the embedded files.
#include "platform/vcl/layout.h"

const TPropertyWriter* TClassInfo::FindProperty(const std::string& property) const
{
    for (const TClassInfo* info = this; info; info = info->parent) {
        const auto it = info->properties.find(property);
        if (it != info->properties.end())
            return &it->second;
    }
    return nullptr;
}

const TSubObjectGetter* TClassInfo::FindSubObject(const std::string& property) const
{
    for (const TClassInfo* info = this; info; info = info->parent) {
        const auto it = info->subObjects.find(property);
        if (it != info->subObjects.end())
            return &it->second;
    }
    return nullptr;
}

TClassRegistry& TClassRegistry::Instance()
{
    // Created on first use: classes register from static initialisers in
    // several libraries.
    static TClassRegistry registry;
    return registry;
}

TClassInfo& TClassRegistry::Add(const std::string& name, const std::string& parentName)
{
    TClassInfo& info = classes_[name];
    info.name = name;
    info.parentName = parentName;
    const auto parent = classes_.find(parentName);
    info.parent = parentName.empty() || parent == classes_.end() ? nullptr : &parent->second;
    for (auto& [childName, child] : classes_)
        if (child.parentName == name)
            child.parent = &info;
    return info;
}

const TClassInfo* TClassRegistry::Find(const std::string& name) const
{
    const auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
}

namespace {

int Depth(const TClassInfo* info)
{
    int depth = 0;
    for (; info->parent; info = info->parent)
        ++depth;
    return depth;
}

} // namespace

const TClassInfo* TClassRegistry::ClassOf(const TPersistent* instance) const
{
    const TClassInfo* best = nullptr;
    int bestDepth = -1;
    for (const auto& [name, isInstance] : typeTests_) {
        if (!isInstance(instance))
            continue;
        const TClassInfo* info = Find(name);
        if (!info)
            continue;
        const int depth = Depth(info);
        if (depth > bestDepth) {
            best = info;
            bestDepth = depth;
        }
    }
    return best;
}

void TClassRegistry::SetTypeTest(const std::string& name, std::function<bool(const TPersistent*)> isInstance)
{
    typeTests_[name] = std::move(isInstance);
}

const std::any* TPublished::FindMethod(const std::string& name) const
{
    const auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : &it->second;
}

bool TPublished::AssignField(const std::string& name, TComponent* component) const
{
    const auto it = fields_.find(name);
    return it == fields_.end() || it->second(component);
}

std::vector<std::string> TPublished::FieldNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, assign] : fields_)
        names.push_back(name);
    return names;
}

namespace {

std::map<std::string, std::string>& EmbeddedFiles()
{
    static std::map<std::string, std::string> files;
    return files;
}

} // namespace

const std::string* FindEmbeddedFile(const std::string& name)
{
    const auto it = EmbeddedFiles().find(name);
    return it == EmbeddedFiles().end() ? nullptr : &it->second;
}

void RegisterEmbeddedFile(const std::string& name, std::string bytes)
{
    EmbeddedFiles()[name] = std::move(bytes);
}
