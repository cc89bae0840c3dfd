/*
 * Holds controls in kept_ until the tree is initialised, then moves the nodes among them under
 * root_ and into the list. The public box overrides never reach the list; InsertNode and DropNode,
 * called by TreeNode, do so through the qualified ListBox methods. A waiting node carries this
 * tree in tree_view_, which makes AddChildNode refuse it until LinkKeptNodes clears the mark.
 */
#include "ui/controls/tree_view.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "ui/controls/tree_node.h"
#include "ui/framework/vlayout.h"

namespace ui {

TreeView::TreeView() : ListBox(new VLayout), root_(std::make_unique<TreeNode>()) {
  // Lets the root accept child nodes. Its depth stays -1, so top-level nodes get depth 0.
  root_->tree_view_ = this;
}

// The items go after the root, with the list part: none may reach the root or the tree then.
TreeView::~TreeView() {
  for (Control* item : items_) {
    if (auto* node = dynamic_cast<TreeNode*>(item))
      node->ClearLinks();
  }
  root_.reset();
}

void TreeView::SetWindowAndParent(Window* window, Box* parent, bool init) {
  ListBox::SetWindowAndParent(window, parent, init);
  if (parent)
    root_->SetWindowAndParent(window, parent, init);
  if (init)
    LinkKeptNodes();
}

void TreeView::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"indent") {
    long indent = std::wcstol(value.c_str(), nullptr, 10);
    indent_ = static_cast<int>(std::clamp<long>(indent, INT_MIN, INT_MAX));
    return;
  }
  ListBox::SetAttribute(name, value);
}

bool TreeView::Add(Control* control) {
  return AddAt(control, GetCount());
}

bool TreeView::AddAt(Control* control, int /*index*/) {
  if (!control)
    return false;
  bool kept = std::any_of(
      kept_.begin(), kept_.end(),
      [control](const std::unique_ptr<Control>& held) { return held.get() == control; });
  // A control handed in twice must not get a second owner in kept_, so the repeat just reports
  // success.
  if (kept || GetItemIndex(control) >= 0)
    return true;
  if (!CanKeep(control))
    return false;
  // Marked as taken, so that no node links it while it waits here.
  if (auto* node = dynamic_cast<TreeNode*>(control))
    node->tree_view_ = this;
  kept_.emplace_back(control);
  return true;
}

bool TreeView::CanKeep(const Control* control) const {
  if (control == root_.get() || control->GetParent())
    return false;
  if (auto* node = dynamic_cast<const TreeNode*>(control)) {
    if (node->tree_view_ || node->parent_node_)
      return false;
  }
  // Taking the tree itself or a box around it would make the tree own its own holder.
  for (const Control* holder = this; holder; holder = holder->GetParent()) {
    if (holder == control)
      return false;
  }
  return true;
}

bool TreeView::Remove(Control* /*control*/) {
  return true;
}

bool TreeView::RemoveAt(int /*index*/) {
  return true;
}

void TreeView::RemoveAll() {}

bool TreeView::InsertNode(TreeNode* node, int index) {
  return ListBox::AddAt(node, index);
}

void TreeView::DropNode(TreeNode* node) {
  ListBox::RemoveAt(GetItemIndex(node));
}

void TreeView::LinkKeptNodes() {
  std::vector<std::unique_ptr<Control>> kept;
  // Emptied first, so that controls which stay can be pushed back while the old list is walked.
  kept.swap(kept_);
  for (std::unique_ptr<Control>& control : kept) {
    auto* node = dynamic_cast<TreeNode*>(control.get());
    if (node) {
      node->tree_view_ = nullptr;
      if (root_->AddChildNode(node)) {
        // The list owns the node from here on; keeping the unique_ptr would destroy it twice.
        control.release();
        continue;
      }
      // Marked again, so the node waits for the next initialisation.
      node->tree_view_ = this;
    }
    kept_.push_back(std::move(control));
  }
}

}  // namespace ui
