/*
 * Links nodes into a tree whose rows lie flat in the tree view's item list, each subtree as one
 * unbroken run. AddChildNode sets the links, inserts the row after the parent's last descendant,
 * then links the nodes nested in the child the same way. RemoveChildNode unlinks a whole subtree
 * before it drops the rows. Expanding only sets a flag and re-arranges, because IsVisible works
 * out each row's state from its ancestors when asked.
 */
#include "ui/controls/tree_node.h"

#include <algorithm>
#include <memory>

#include "ui/controls/tree_view.h"

namespace ui {

TreeNode::TreeNode() = default;

bool TreeNode::OnClickItem(EventArgs* args) {
  auto* node = args ? dynamic_cast<TreeNode*>(args->Sender) : nullptr;
  if (node)
    node->SetExpanded(!node->expanded_);
  return true;
}

void TreeNode::SetExpanded(bool expanded) {
  expanded_ = expanded;
  if (tree_view_)
    tree_view_->Arrange();
}

bool TreeNode::IsVisible() const {
  if (!PlaceHolder::IsVisible())
    return false;
  // Climbs to the root, so one collapsed ancestor at any level hides the row, and a collapsed root
  // hides them all.
  return !parent_node_ || (parent_node_->expanded_ && parent_node_->IsVisible());
}

// The node's content follows the node's own flags; the ancestors' rule applies to rows only.
void TreeNode::SetInternalVisible(bool visible) {
  Control::SetInternalVisible(visible);
  ShowContentByOwnFlags();
}

void TreeNode::SetVisible(bool visible) {
  ListContainerElement::SetVisible(visible);
  ShowContentByOwnFlags();
}

bool TreeNode::AddAt(Control* control, int index) {
  if (!ListContainerElement::AddAt(control, index))
    return false;
  control->SetInternalVisible(PlaceHolder::IsVisible());
  return true;
}

void TreeNode::ShowContentByOwnFlags() {
  // The qualified call skips the ancestor rule of the override.
  bool shown = PlaceHolder::IsVisible();
  for (Control* item : items_)
    item->SetInternalVisible(shown);
}

bool TreeNode::AddChildNode(TreeNode* child) {
  if (!tree_view_ || !child || child == this || child->tree_view_ || child->parent_node_ ||
      child->GetParent())
    return false;
  // A node holding the tree (through its box) cannot become one of the tree's items.
  for (const Control* holder = tree_view_; holder; holder = holder->GetParent()) {
    if (holder == child)
      return false;
  }
  // With this node at row 3 and its last descendant at row 5, the child goes to row 6. A root
  // without children is no item itself and relies on the lookup giving -1, so that the first row
  // lands at 0.
  int index = tree_view_->GetItemIndex(LastInSubtree()) + 1;
  std::vector<TreeNode*> nested = child->TakeNestedNodes();
  child->tree_view_ = tree_view_;
  child->parent_node_ = this;
  child->depth_ = depth_ + 1;
  child_nodes_.push_back(child);
  // On failure the links are undone and the nested nodes go back into the child's box, so the
  // caller keeps the child as it was.
  if (!tree_view_->InsertNode(child, index)) {
    child_nodes_.pop_back();
    child->ClearLinks();
    for (TreeNode* node : nested)
      child->Box::Add(node);
    return false;
  }
  for (TreeNode* node : nested) {
    // A nested node that cannot be linked has already left its box and has no owner, so it is
    // deleted here.
    if (!child->AddChildNode(node))
      delete node;
  }
  return true;
}

bool TreeNode::RemoveChildNode(TreeNode* child) {
  auto found = std::find(child_nodes_.begin(), child_nodes_.end(), child);
  if (!child || found == child_nodes_.end())
    return false;
  child_nodes_.erase(found);
  std::vector<TreeNode*> subtree;
  // Collected first, because ClearLinks empties the child lists this walk follows.
  child->CollectSubtree(subtree);
  for (TreeNode* node : subtree)
    node->ClearLinks();
  TreeView* tree = tree_view_;
  // Removing a selected row raises events, whose handlers may destroy the tree.
  std::weak_ptr<tbase::WeakFlag> alive = tree->GetWeakFlag();
  // Goes backwards, so descendants are dropped before their ancestors. Once the tree is gone,
  // neither it nor this node may be touched.
  for (auto node = subtree.rbegin(); node != subtree.rend() && !alive.expired(); ++node)
    tree->DropNode(*node);
  return true;
}

TreeNode* TreeNode::LastInSubtree() {
  return child_nodes_.empty() ? this : child_nodes_.back()->LastInSubtree();
}

std::vector<TreeNode*> TreeNode::TakeNestedNodes() {
  std::vector<TreeNode*> nested;
  for (auto item = items_.begin(); item != items_.end();) {
    auto* node = dynamic_cast<TreeNode*>(*item);
    if (!node) {
      ++item;
      continue;
    }
    item = items_.erase(item);
    // Clears the parent, which AddChildNode would otherwise take as a reason to refuse the node.
    node->SetWindowAndParent(node->GetWindow(), nullptr, false);
    nested.push_back(node);
  }
  return nested;
}

void TreeNode::CollectSubtree(std::vector<TreeNode*>& nodes) {
  nodes.push_back(this);
  for (TreeNode* child : child_nodes_)
    child->CollectSubtree(nodes);
}

void TreeNode::ClearLinks() {
  depth_ = -1;
  tree_view_ = nullptr;
  parent_node_ = nullptr;
  child_nodes_.clear();
}

}  // namespace ui
