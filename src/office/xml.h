#pragma once
// The XML of package parts, through pugixml.
//
// - Parsing keeps the declaration and text that is only blanks where it is the
//   whole content of an element (<w:t xml:space="preserve"> </w:t>); no DTD is
//   read and no entity other than the five predefined ones is expanded.
// - Writing is raw (no indentation is added, so no text changes) in UTF-8.
// - Code that walks a parsed tree must not recurse: a hostile part may nest
//   elements arbitrarily deep. ForEachElement walks without recursion.
#include "office/package.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>

// Parses `bytes`; OfficeFormatError naming `partName` when it is not well-formed XML.
void ParseXml(pugi::xml_document& doc, std::string_view bytes, std::string_view partName);
// Parses a part of `pkg`.
void ParseXmlPart(pugi::xml_document& doc, const OfficePackage& pkg, std::string_view partName);
std::string SerializeXml(const pugi::xml_document& doc);
// The node's name is `name` (with its prefix: "w:p").
bool Named(pugi::xml_node n, const char* name);
// One node and its descendants, written as SerializeXml writes them.
std::string SerializeNode(pugi::xml_node node);

// Calls visit(element) for every element below `root` (not root itself) in
// document order. When visit returns false the element's children are skipped.
// visit may change the element's children but not remove the element.
template <class Visit> void ForEachElement(pugi::xml_node root, Visit&& visit) {
    pugi::xml_node node = root.first_child();
    while (node && node != root) {
        const bool descend = node.type() == pugi::node_element && visit(node);
        if (descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root) break;
        node = node.next_sibling();
    }
}
