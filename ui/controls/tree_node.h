#pragma once

// One row of a tree view: a list element that knows its tree, its parent node, its child nodes,
// its depth and whether its child nodes are shown. A node is shown only while every ancestor is
// expanded. Lives on the UI thread.

#include <vector>

#include "ui/controls/list_container_element.h"

namespace ui {

class TreeView;

class TreeNode : public ListContainerElement {
 public:
  TreeNode();

  // Flips the expanded flag of the event's sender (when it is a node) and re-arranges its tree.
  virtual bool OnClickItem(EventArgs* args);

  bool IsVisible() const override;
  void SetInternalVisible(bool visible) override;
  void SetVisible(bool visible) override;
  bool AddAt(Control* control, int index) override;

  // Links a node that belongs to no tree as this node's last child node; the tree view takes it
  // as an item and owns it. Nodes a skin put inside the child's box become its child nodes.
  // False when this node is in no tree or the child cannot be linked.
  bool AddChildNode(TreeNode* child);
  // Unlinks the child node with its whole subtree and removes them from the tree view, which
  // destroys them. False when it is not a child node of this one.
  bool RemoveChildNode(TreeNode* child);

  int GetDepth() const { return depth_; }
  bool IsExpanded() const { return expanded_; }
  // Re-arranges the tree so that the descendants follow.
  void SetExpanded(bool expanded);
  TreeView* GetTreeView() const { return tree_view_; }
  TreeNode* GetParentNode() const { return parent_node_; }
  const std::vector<TreeNode*>& GetChildNodes() const { return child_nodes_; }

 private:
  friend class TreeView;

  // The last node of this node's subtree in list order: itself when it has no child nodes.
  TreeNode* LastInSubtree();
  // Takes the nodes a skin nested in this node's box out of it, in order.
  std::vector<TreeNode*> TakeNestedNodes();
  // This node and its descendants, parents before children.
  void CollectSubtree(std::vector<TreeNode*>& nodes);
  void ClearLinks();
  // The box would hide the content while an ancestor is collapsed; it follows the node alone.
  void ShowContentByOwnFlags();

  int depth_ = -1;
  bool expanded_ = true;
  TreeView* tree_view_ = nullptr;
  TreeNode* parent_node_ = nullptr;
  std::vector<TreeNode*> child_nodes_;
};

}  // namespace ui
