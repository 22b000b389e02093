#include "platform/hoops/Scene.h"

#include <algorithm>

namespace dorv::scenedb {

std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

int Attributes::Count() const {
    int count = 0;
    count += !color.empty();
    count += !visibility.empty();
    count += !rendering.empty();
    count += !heuristics.empty();
    count += !selectability.empty();
    count += !textFont.empty();
    count += textAlignment.has_value();
    count += window.has_value();
    count += windowPattern.has_value();
    count += windowFrame.has_value();
    count += camera.has_value();
    return count;
}

std::string Texture::Source() const {
    auto it = options.find("source");
    return it == options.end() ? std::string() : it->second;
}

int BytesPerPixel(ImageFormat format) {
    switch (format) {
    case ImageFormat::Rgb:
        return 3;
    case ImageFormat::Rgba:
        return 4;
    case ImageFormat::Grey:
        return 1;
    }
    return 3;
}

const char* FormatName(ImageFormat format) {
    switch (format) {
    case ImageFormat::Rgb:
        return "rgb";
    case ImageFormat::Rgba:
        return "rgba";
    case ImageFormat::Grey:
        return "grey";
    }
    return "rgb";
}

namespace {
struct TypeNamer {
    const char* operator()(const Polygon&) const { return "polygon"; }
    const char* operator()(const Polyline&) const { return "polyline"; }
    const char* operator()(const Shell&) const { return "shell"; }
    const char* operator()(const Text&) const { return "text"; }
    const char* operator()(const Image&) const { return "image"; }
    const char* operator()(const DistantLight&) const { return "distant light"; }
    const char* operator()(const Include&) const { return "include"; }
};
} // namespace

const char* TypeName(const Geometry& geometry) {
    return std::visit(TypeNamer{}, geometry);
}

std::string Segment::Path() const {
    if (!m_parent)
        return m_name;
    std::string quoted = "'";
    for (char c : m_name) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    quoted += '\'';
    std::string base = m_parent->Path();
    if (base.empty() || base.back() != '/')
        base += '/';
    return base + quoted;
}

Segment* Segment::FindChild(const std::string& name) const {
    auto it = m_byName.find(LowerCase(name));
    return it == m_byName.end() ? nullptr : it->second->get();
}

Segment& Segment::AddChild(std::unique_ptr<Segment> child) {
    return InsertChild(std::move(child), nullptr);
}

namespace {
template <class Index>
Segment::Children::iterator PlaceOf(Index& byName, Segment::Children& children,
                                    const Segment* child) {
    if (!child)
        return children.end();
    auto it = byName.find(LowerCase(child->Name()));
    return it == byName.end() || it->second->get() != child ? children.end() : it->second;
}
} // namespace

Segment& Segment::InsertChild(std::unique_ptr<Segment> child, const Segment* before) {
    child->m_parent = this;
    std::string lower = LowerCase(child->m_name);
    auto it = m_children.insert(PlaceOf(m_byName, m_children, before), std::move(child));
    m_byName[lower] = it;
    return **it;
}

Segment* Segment::After(const Segment& child) const {
    auto it = m_byName.find(LowerCase(child.m_name));
    if (it == m_byName.end() || it->second->get() != &child)
        return nullptr;
    auto next = std::next(it->second);
    return next == m_children.end() ? nullptr : next->get();
}

void Segment::MoveBefore(const Segment& child, const Segment* before) {
    auto it = m_byName.find(LowerCase(child.m_name));
    if (it == m_byName.end() || it->second->get() != &child || before == &child)
        return;
    m_children.splice(PlaceOf(m_byName, m_children, before), m_children, it->second);
}

std::unique_ptr<Segment> Segment::RemoveChild(const Segment& child) {
    auto it = m_byName.find(LowerCase(child.m_name));
    if (it == m_byName.end() || it->second->get() != &child)
        return nullptr;
    std::unique_ptr<Segment> removed = std::move(*it->second);
    m_children.erase(it->second);
    m_byName.erase(it);
    removed->m_parent = nullptr;
    return removed;
}

void Segment::BringToFront(const Segment& child) {
    auto it = m_byName.find(LowerCase(child.m_name));
    if (it == m_byName.end() || it->second->get() != &child)
        return;
    m_children.splice(m_children.end(), m_children, it->second);
}

} // namespace dorv::scenedb
