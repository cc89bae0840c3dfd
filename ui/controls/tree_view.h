#pragma once

// A vertical list box of tree nodes under a root node that is not one of its items. The box
// operations take and remove nothing: nodes are linked through TreeNode::AddChildNode, and the
// tree view owns every linked node as an item. Controls a skin hands to Add are kept aside and
// owned; the nodes among them become child nodes of the root when the tree is initialised in a
// window. Lives on the UI thread.

#include <memory>
#include <string>
#include <vector>

#include "ui/controls/list_box.h"

namespace ui {

class TreeNode;

class TreeView : public ListBox {
 public:
  TreeView();
  ~TreeView() override;

  TreeNode* GetRootNode() const { return root_.get(); }
  int GetIndent() const { return indent_; }

  void SetWindowAndParent(Window* window, Box* parent, bool init) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  // The item count stays as it is; false only for a control that cannot be owned here.
  bool Add(Control* control) override;
  bool AddAt(Control* control, int index) override;
  bool Remove(Control* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;

 private:
  friend class TreeNode;

  bool InsertNode(TreeNode* node, int index);
  void DropNode(TreeNode* node);
  // Skin nodes kept aside become the root's child nodes, in the order they came.
  void LinkKeptNodes();
  bool CanKeep(const Control* control) const;

  int indent_ = 0;
  std::unique_ptr<TreeNode> root_;
  std::vector<std::unique_ptr<Control>> kept_;
};

}  // namespace ui
