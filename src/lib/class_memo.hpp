#pragma once
// ClassMemo: the answer to a question that only a node's class decides (what a chain of
// dynamic_casts tells: "is this a cage?"), worked out once per class and then remembered. For
// listeners that hear about every node that comes into the tree, most of them particles and
// shapes, and would otherwise try every cast on each.
#include <typeinfo>
#include <unordered_map>

template <typename Answer>
class ClassMemo {
public:
    // `decide(node)` answers for a class not met before; it must depend on the class alone.
    template <typename Node, typename Decide>
    Answer of(Node& node, Decide&& decide) {
        const std::type_info* cls = &typeid(node);
        auto it = _answers.find(cls);
        if (it == _answers.end()) it = _answers.emplace(cls, decide(node)).first;
        return it->second;
    }

private:
    std::unordered_map<const std::type_info*, Answer> _answers;
};
