/*
 * Keeps controls in an order that can be changed one position at a time, using a randomized
 * balanced tree stored in a vector and linked by indices. Each node holds a random priority, which
 * keeps it above its children, and a count of its subtree, so a position is found by counts alone.
 * Each insertion or removal splits the tree by count and merges the pieces back together. m_nodeOf
 * maps each control to its node index. Indices stay fixed until clear, because detach unlinks a
 * node without erasing it. A node's parent link lets placeOf climb from the node to the root.
 */
#include "page/EnterOrder.h"

#include "controls/TQmControl.h"

#include <QtGlobal>

namespace qm {

void EnterOrder::clear()
{
    m_nodes.clear();
    m_nodeOf.clear();
    m_root = -1;
}

void EnterOrder::append(TQmControl *control)
{
    // A control that is already present moves to the end: move clamps size() to the number of
    // other controls.
    if (m_nodeOf.contains(control))
        return move(control, int(size()));
    const int place = countOf(m_root);
    insertAt(newNode(control), place);
}

void EnterOrder::move(TQmControl *control, int place)
{
    const auto found = m_nodeOf.constFind(control);
    int node = 0;
    if (found == m_nodeOf.cend()) {
        node = newNode(control);
    } else {
        node = *found;
        detach(node);
    }
    // After detach, countOf(m_root) counts only the other controls, so a negative place goes to
    // the front and a place past the end goes to the back.
    insertAt(node, qBound(0, place, countOf(m_root)));
}

int EnterOrder::placeOf(const TQmControl *control) const
{
    const auto found = m_nodeOf.constFind(control);
    return found == m_nodeOf.cend() ? -1 : placeOfNode(*found);
}

int EnterOrder::placeOfNode(int node) const
{
    // The result is the number of nodes before this one: its left subtree, plus each ancestor
    // reached from the right together with that ancestor's left subtree. For example, with 2 on
    // the left and a parent whose left holds 3, the place is 2 + 3 + 1 = 6.
    int place = countOf(m_nodes[size_t(node)].left);
    for (int parent = m_nodes[size_t(node)].parent; parent >= 0; node = parent, parent = m_nodes[size_t(node)].parent)
        if (m_nodes[size_t(parent)].right == node)
            place += countOf(m_nodes[size_t(parent)].left) + 1;
    return place;
}

TQmControl *EnterOrder::last() const
{
    int node = m_root;
    while (node >= 0 && m_nodes[size_t(node)].right >= 0)
        node = m_nodes[size_t(node)].right;
    // A freed control's QPointer reads nullptr, as the header promises.
    return node < 0 ? nullptr : m_nodes[size_t(node)].control.data();
}

QList<TQmControl *> EnterOrder::controls() const
{
    QList<TQmControl *> result;
    result.reserve(size());
    std::vector<int> path;
    // This is an in-order walk with an explicit stack: left subtree, then the node, then the right
    // subtree.
    for (int node = m_root; node >= 0 || !path.empty();) {
        if (node >= 0) {
            path.push_back(node);
            node = m_nodes[size_t(node)].left;
            continue;
        }
        node = path.back();
        path.pop_back();
        result << m_nodes[size_t(node)].control.data();
        node = m_nodes[size_t(node)].right;
    }
    return result;
}

void EnterOrder::retain(const std::function<bool(TQmControl *)> &keep)
{
    // The order is rebuilt from scratch, so kept controls get fresh nodes and priorities while
    // keeping their relative order.
    const QList<TQmControl *> before = controls();
    clear();
    for (TQmControl *control : before)
        if (keep(control))
            append(control);
}

void EnterOrder::update(int node)
{
    Node &n = m_nodes[size_t(node)];
    // Call this after any change to a node's children and before its parent is updated: it
    // recomputes the count and repoints each child's parent link here.
    n.count = 1 + countOf(n.left) + countOf(n.right);
    if (n.left >= 0)
        m_nodes[size_t(n.left)].parent = node;
    if (n.right >= 0)
        m_nodes[size_t(n.right)].parent = node;
}

int EnterOrder::merge(int first, int second)
{
    if (first < 0 || second < 0)
        return first < 0 ? second : first;
    // The node with the higher priority becomes the root. All of first's nodes still come before
    // all of second's.
    if (m_nodes[size_t(first)].priority > m_nodes[size_t(second)].priority) {
        m_nodes[size_t(first)].right = merge(m_nodes[size_t(first)].right, second);
        update(first);
        return first;
    }
    m_nodes[size_t(second)].left = merge(first, m_nodes[size_t(second)].left);
    update(second);
    return second;
}

std::pair<int, int> EnterOrder::split(int tree, int count)
{
    if (tree < 0)
        return {-1, -1};
    Node &n = m_nodes[size_t(tree)];
    // The cut falls inside the left subtree, so this node and its right subtree go to the rest.
    // For example, a left count of 3 with count 2 splits the left into 2 and 1.
    if (countOf(n.left) >= count) {
        const auto [first, rest] = split(n.left, count);
        m_nodes[size_t(tree)].left = rest;
        update(tree);
        // update sets parents only for children, so the root of each detached piece is reset here.
        if (first >= 0)
            m_nodes[size_t(first)].parent = -1;
        return {first, tree};
    }
    const auto [first, rest] = split(n.right, count - countOf(n.left) - 1);
    m_nodes[size_t(tree)].right = first;
    update(tree);
    if (rest >= 0)
        m_nodes[size_t(rest)].parent = -1;
    return {tree, rest};
}

void EnterOrder::insertAt(int node, int place)
{
    const auto [before, after] = split(m_root, place);
    m_root = merge(merge(before, node), after);
    // merge leaves the root's parent link as it was, so it is cleared here.
    m_nodes[size_t(m_root)].parent = -1;
}

void EnterOrder::detach(int node)
{
    const int place = placeOfNode(node);
    const auto [before, rest] = split(m_root, place);
    // Splitting one node off the rest isolates exactly the node at its place.
    const auto [alone, after] = split(rest, 1);
    Q_ASSERT(alone == node);
    m_root = merge(before, after);
    if (m_root >= 0)
        m_nodes[size_t(m_root)].parent = -1;
    Node &n = m_nodes[size_t(node)];
    // Clearing the links lets insertAt treat the node as a tree of one.
    n.left = n.right = n.parent = -1;
    n.count = 1;
}

int EnterOrder::newNode(TQmControl *control)
{
    // A xorshift sequence keeps the tree balanced whatever order the places
    // come in, and the same from run to run.
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    m_nodes.push_back(Node{control, m_seed});
    // Nodes are never erased before clear, so this index stays valid for the control.
    m_nodeOf.insert(control, int(m_nodes.size()) - 1);
    return int(m_nodes.size()) - 1;
}

} // namespace qm
