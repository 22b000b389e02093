/*
 * Implements the segment tree and small helpers for its data. A segment owns its children in a
 * std::list whose order is the drawing order; list iterators survive insertion, splicing and
 * removal of other elements, which is what lets m_byName store them. Searches by name go through
 * Place, and those for one particular child through PlaceOf, which checks identity too. Adding and
 * removing a child update the list, the index and the parent pointer together, while reordering
 * touches the list alone.
 */
#include "platform/hoops/Scene.h"

#include <algorithm>

namespace dorv::scenedb {

// Changes ASCII letters only, independent of the locale, so the bytes of multi-byte UTF-8
// characters pass through untouched.
std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Counts kinds, not entries: three visibility settings and a camera give 2.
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
    // Reached only by a value outside the enumeration, which is then sized like Rgb.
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
// One overload for each alternative of Geometry; std::visit does not compile for an alternative
// that has none.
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

// Builds the path from the top down by recursion; a segment without a parent gives its bare name.
// Quotes inside a name are doubled: a child "it's" of "/" gives "/'it''s'", and its child "a"
// gives "/'it''s'/'a'". The test of the last character keeps the slash of "/" from being written
// twice.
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

namespace {

// Whether two names are the same ignoring ASCII case, as LowerCase compares them.
bool SameName(const std::string& a, const std::string& b) {
    // Folds one character at a time so that walking the children builds no strings. It must fold
    // exactly as LowerCase does, or a lookup could change its answer once the index exists.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

} // namespace

Segment::Children::const_iterator Segment::Place(const std::string& name) const {
    if (m_byName) {
        auto it = m_byName->find(LowerCase(name));
        return it == m_byName->end() ? m_children.end() : it->second;
    }
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        if (SameName((*it)->m_name, name))
            return it;
    return m_children.end();
}

Segment::Children::iterator Segment::PlaceOf(const Segment* child) {
    if (!child)
        return m_children.end();
    auto it = Place(child->m_name);
    // The name only finds a candidate; comparing addresses rejects a segment of the same name that
    // is not this child.
    if (it == m_children.end() || it->get() != child)
        return m_children.end();
    return m_children.erase(it, it); // the same place, as an iterator that can change it
}

Segment* Segment::FindChild(const std::string& name) const {
    auto it = Place(name);
    return it == m_children.end() ? nullptr : it->get();
}

Segment& Segment::AddChild(std::unique_ptr<Segment> child) {
    return InsertChild(std::move(child), nullptr);
}

// Takes ownership of child, which must not be null. A before that is null or not a child here puts
// it last. The index is built when the count reaches eight, from the whole list including the new
// child; later insertions add one entry each. It is kept even if removals bring the count down
// again.
Segment& Segment::InsertChild(std::unique_ptr<Segment> child, const Segment* before) {
    child->m_parent = this;
    auto it = m_children.insert(PlaceOf(before), std::move(child));
    if (m_byName) {
        (*m_byName)[LowerCase((*it)->m_name)] = it;
    } else if (m_children.size() >= kIndexedFrom) {
        m_byName = std::make_unique<NameIndex>();
        for (auto c = m_children.begin(); c != m_children.end(); ++c)
            (*m_byName)[LowerCase((*c)->m_name)] = c;
    }
    return **it;
}

// Null also when child is not a child of this segment.
Segment* Segment::After(const Segment& child) const {
    auto it = Place(child.m_name);
    if (it == m_children.end() || it->get() != &child)
        return nullptr;
    auto next = std::next(it);
    return next == m_children.end() ? nullptr : next->get();
}

void Segment::MoveBefore(const Segment& child, const Segment* before) {
    auto it = PlaceOf(&child);
    if (it == m_children.end() || before == &child)
        return;
    // Splicing relinks the node without moving the segment, so the iterators in the index stay
    // valid. With children a, b, c, moving c before a gives c, a, b.
    m_children.splice(PlaceOf(before), m_children, it);
}

std::unique_ptr<Segment> Segment::RemoveChild(const Segment& child) {
    auto it = PlaceOf(&child);
    if (it == m_children.end())
        return nullptr;
    // Ownership is taken out first, since erasing the node would otherwise destroy the segment.
    // Its index entry goes before the node that the entry points to.
    std::unique_ptr<Segment> removed = std::move(*it);
    if (m_byName)
        m_byName->erase(LowerCase(removed->m_name));
    m_children.erase(it);
    removed->m_parent = nullptr;
    return removed;
}

void Segment::BringToFront(const Segment& child) {
    auto it = PlaceOf(&child);
    if (it == m_children.end())
        return;
    m_children.splice(m_children.end(), m_children, it);
}

} // namespace dorv::scenedb
