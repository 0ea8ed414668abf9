#pragma once
#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <vector>

namespace qm {

class TQmControl;

// The windowed controls of a page in Enter order. A document moves a control
// to a given place once for every TabOrder it records, so appending, moving
// and asking for a control's place cost time logarithmic in the controls: a
// balanced tree ordered by place, whose nodes count the controls below them.
class EnterOrder {
public:
    qsizetype size() const { return qsizetype(m_nodes.size()); }
    void clear();
    void append(TQmControl *control);
    // Takes the control out (when it is in) and puts it back at `place`,
    // bounded by the number of the others.
    void move(TQmControl *control, int place);
    // The control's place, or -1 when it is not in the order.
    int placeOf(const TQmControl *control) const;
    // The control at the last place, nullptr for none (or a freed one).
    TQmControl *last() const;
    // In order; controls already freed read nullptr.
    QList<TQmControl *> controls() const;
    // Drops every control `keep` refuses (nullptr for a freed one).
    void retain(const std::function<bool(TQmControl *)> &keep);

private:
    struct Node {
        QPointer<TQmControl> control;
        quint32 priority;
        int count = 1;
        int left = -1;
        int right = -1;
        int parent = -1;
    };

    int countOf(int node) const { return node < 0 ? 0 : m_nodes[size_t(node)].count; }
    void update(int node);
    int merge(int first, int second);
    // The first `count` nodes of the tree and the rest.
    std::pair<int, int> split(int tree, int count);
    void insertAt(int node, int place);
    void detach(int node);
    int placeOfNode(int node) const;
    int newNode(TQmControl *control);

    std::vector<Node> m_nodes;
    QHash<const TQmControl *, int> m_nodeOf;
    int m_root = -1;
    quint32 m_seed = 418;
};

} // namespace qm
