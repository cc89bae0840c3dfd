/*
 * Checks that a tree view keeps its nodes as one flat list of rows in tree order, while parent,
 * depth and visibility come from the links between nodes. The main fixture builds a small tree
 * through AddChildNode and paints it, so that row positions can be read. The tests then collapse,
 * click, remove and relink nodes, repainting before they read a position that should have moved.
 * The last test builds a tree from skin text instead.
 */
#include "ui/controls/tree_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/controls/controls_window_fixture.h"
#include "ui/controls/control_factory.h"
#include "ui/controls/tree_node.h"
#include "ui/framework/window_builder.h"

namespace {

ui::TreeNode* Node(const std::wstring& name) {
  auto* node = new ui::TreeNode;
  node->SetName(name);
  // With rows of 20 pixels, a row's top is 20 times the number of visible rows above it.
  node->SetFixedHeight(20);
  return node;
}

// A tree 200 x 150 at (0, 0): "a" with "a1" and "a2", then "b".
class TreeViewTest : public test::ControlsWindowTest {
 protected:
  void SetUp() override {
    test::ControlsWindowTest::SetUp();
    // Place puts the tree into the window before nodes are linked, and the final Paint lays the
    // rows out.
    Place(tree_, {0, 0, 200, 150});
    ui::TreeNode* root = tree_->GetRootNode();
    ASSERT_TRUE(root->AddChildNode(a_));
    ASSERT_TRUE(root->AddChildNode(b_));
    // Linked after "b" yet shown before it: a node's children follow it in the list.
    ASSERT_TRUE(a_->AddChildNode(a1_));
    ASSERT_TRUE(a_->AddChildNode(a2_));
    a1_->Add(content_);
    Paint();
  }

  std::vector<ui::Control*> Items() const {
    std::vector<ui::Control*> items;
    for (int index = 0; index < tree_->GetCount(); ++index)
      items.push_back(tree_->GetItemAt(index));
    return items;
  }

  ui::TreeView* tree_ = new ui::TreeView;
  ui::TreeNode* a_ = Node(L"a");
  ui::TreeNode* a1_ = Node(L"a1");
  ui::TreeNode* a2_ = Node(L"a2");
  ui::TreeNode* b_ = Node(L"b");
  ui::Control* content_ = new ui::Control;
};

TEST_F(TreeViewTest, NodesAreRowsInTreeOrderWithTheirDepthsAndIndexes) {
  EXPECT_EQ((std::vector<ui::Control*>{a_, a1_, a2_, b_}), Items());
  // The root node is not a row: its depth of -1 makes the top nodes come out at 0.
  EXPECT_EQ(-1, tree_->GetRootNode()->GetDepth());
  const struct {
    ui::TreeNode* node;
    ui::TreeNode* parent;
    int depth;
    int index;
    LONG top;
  } cases[] = {
      {a_, tree_->GetRootNode(), 0, 0, 0},
      {a1_, a_, 1, 1, 20},
      {a2_, a_, 1, 2, 40},
      {b_, tree_->GetRootNode(), 0, 3, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "node " << c.index);
    EXPECT_EQ(c.parent, c.node->GetParentNode());
    EXPECT_EQ(tree_, c.node->GetTreeView());
    EXPECT_EQ(c.depth, c.node->GetDepth());
    EXPECT_EQ(c.index, c.node->GetIndex());
    EXPECT_EQ(c.top, c.node->GetPos().top);
  }
}

TEST_F(TreeViewTest, TheBoxOperationsReportSuccessAndChangeNothing) {
  auto* control = new ui::Control;
  ui::Control* box = new ui::Box(new ui::Layout);
  ui::TreeNode* loose_node = Node(L"loose");
  // The cast gives the three pointers one type, which the braced list needs. Each is handed over
  // twice, so the tree must cope with a pointer it has already been given.
  for (ui::Control* handed : {control, box, static_cast<ui::Control*>(loose_node)}) {
    EXPECT_TRUE(tree_->Add(handed));
    EXPECT_TRUE(tree_->AddAt(handed, 0));
  }
  EXPECT_TRUE(tree_->Remove(a1_));
  EXPECT_TRUE(tree_->RemoveAt(0));
  tree_->RemoveAll();
  // The true results above mean only that the calls were accepted; the rows are the same four as
  // before.
  EXPECT_EQ((std::vector<ui::Control*>{a_, a1_, a2_, b_}), Items());
  // A node handed to Add is the tree's to release, not anybody's to link.
  EXPECT_FALSE(a_->AddChildNode(loose_node));
  // Owning these would make the tree own itself or its own holder.
  EXPECT_FALSE(tree_->Add(nullptr));
  EXPECT_FALSE(tree_->Add(tree_));
  EXPECT_FALSE(tree_->Add(root_));
}

TEST_F(TreeViewTest, ANodeUnderACollapsedParentIsHiddenUntilItIsExpandedAgain) {
  a_->SetExpanded(false);
  Paint();
  for (ui::TreeNode* child : {a1_, a2_}) {
    EXPECT_FALSE(child->IsVisible());
    // The qualified call skips the override and reads the node's own flag. It stays set, so a
    // collapsed parent hides a row without overwriting what the row itself asked for.
    EXPECT_TRUE(child->ui::PlaceHolder::IsVisible());
  }
  // Both children give up their space, so "b" moves from 60 to 20, right below "a".
  EXPECT_EQ(20, b_->GetPos().top);

  // Content given to a hidden row, or a row shown again while hidden, shows with the row.
  auto* added = new ui::Control;
  ASSERT_TRUE(a2_->Add(added));
  a1_->SetVisible(false);
  a1_->SetVisible(true);

  a_->SetExpanded(true);
  Paint();
  EXPECT_TRUE(a1_->IsVisible());
  EXPECT_EQ(20, a1_->GetPos().top);
  EXPECT_EQ(60, b_->GetPos().top);
  EXPECT_TRUE(added->IsVisible());
  EXPECT_TRUE(content_->IsVisible());
}

TEST_F(TreeViewTest, AGrandchildFollowsEveryAncestor) {
  ui::TreeNode* deep = Node(L"deep");
  ASSERT_TRUE(a1_->AddChildNode(deep));
  EXPECT_EQ(2, deep->GetDepth());
  EXPECT_EQ(2, deep->GetIndex());
  // The parent "a1" is still expanded, so "deep" is hidden by its grandparent alone. Below, "a1"
  // is the collapsed one, which hides "deep" but not its sibling "a2".
  a_->SetExpanded(false);
  EXPECT_FALSE(deep->IsVisible());
  a_->SetExpanded(true);
  a1_->SetExpanded(false);
  EXPECT_FALSE(deep->IsVisible());
  EXPECT_TRUE(a2_->IsVisible());
}

TEST_F(TreeViewTest, OnClickItemTwiceRestoresTheExpandedState) {
  ui::EventArgs click;
  click.Type = ui::kEventClick;
  click.Sender = a_;
  // The handler acts on the sender and not on the node it is called on: "b" gets the call and "a"
  // collapses.
  EXPECT_TRUE(b_->OnClickItem(&click));
  EXPECT_FALSE(a_->IsExpanded());
  Paint();
  EXPECT_FALSE(a1_->IsVisible());
  EXPECT_TRUE(b_->OnClickItem(&click));
  EXPECT_TRUE(a_->IsExpanded());
  Paint();
  EXPECT_TRUE(a1_->IsVisible());

  // A sender that is no tree node, or no event at all, is accepted and toggles nothing.
  click.Sender = root_;
  EXPECT_TRUE(a_->OnClickItem(&click));
  EXPECT_TRUE(a_->OnClickItem(nullptr));
  EXPECT_TRUE(a_->IsExpanded());
}

TEST_F(TreeViewTest, RemovingANodeTakesItsSubtreeAndRenumbersTheRest) {
  // Selects "b" at row 3. Once "a" and its two children are gone, the selection must follow "b" to
  // row 0.
  tree_->SelectItem(3, false, false);
  // A node can only remove its own children, and "a1" belongs to "a".
  EXPECT_FALSE(b_->RemoveChildNode(a1_));
  EXPECT_FALSE(a_->RemoveChildNode(nullptr));
  ASSERT_TRUE(tree_->GetRootNode()->RemoveChildNode(a_));
  EXPECT_EQ((std::vector<ui::Control*>{b_}), Items());
  EXPECT_EQ(0, b_->GetIndex());
  EXPECT_EQ(0, tree_->GetCurSel());
  EXPECT_EQ((std::vector<ui::TreeNode*>{b_}), tree_->GetRootNode()->GetChildNodes());
  Paint();
  EXPECT_EQ(0, b_->GetPos().top);
}

TEST_F(TreeViewTest, ANodeIsLinkedOnlyOnceAndOnlyIntoATree) {
  ui::TreeNode loose;
  ui::TreeNode* never = Node(L"never");
  EXPECT_FALSE(loose.AddChildNode(never));
  // The refused node was not taken over, so it is still the test's to delete.
  delete never;
  // "a1" already has a parent, so a second link is refused; the count of 4 below shows that no row
  // was added.
  EXPECT_FALSE(tree_->GetRootNode()->AddChildNode(a1_));
  EXPECT_FALSE(b_->AddChildNode(b_));
  EXPECT_FALSE(b_->AddChildNode(nullptr));
  EXPECT_EQ(4, tree_->GetCount());
}

using TreeSkinTest = test::ControlsWindowTest;

TEST_F(TreeSkinTest, NodesWrittenInASkinBecomeATree) {
  const std::wstring skin =
      L"<Window><TreeView name=\"tree\" indent=\"12\" scrollselect=\"true\">"
      L"<TreeNode name=\"a\" height=\"20\"><TreeNode name=\"a1\" height=\"20\"/>"
      L"<Label name=\"text\" height=\"20\"/></TreeNode>"
      L"<TreeNode name=\"b\" height=\"20\"/>"
      L"<Label name=\"stray\"/>"
      L"</TreeView></Window>";
  ui::RegisterStandardControls();
  ui::WindowBuilder builder;
  auto* tree =
      dynamic_cast<ui::TreeView*>(builder.Create(skin, nullptr, window_, nullptr, nullptr));
  ASSERT_NE(nullptr, tree);
  // The nodes become rows only when the tree is attached to the window.
  EXPECT_EQ(0, tree->GetCount());
  ASSERT_TRUE(window_->AttachRoot(tree));
  Paint();

  EXPECT_EQ(12, tree->GetIndent());
  EXPECT_TRUE(tree->IsScrollSelect());
  auto* a = dynamic_cast<ui::TreeNode*>(window_->FindControlByName(L"a"));
  auto* a1 = dynamic_cast<ui::TreeNode*>(window_->FindControlByName(L"a1"));
  auto* b = dynamic_cast<ui::TreeNode*>(window_->FindControlByName(L"b"));
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, a1);
  ASSERT_NE(nullptr, b);
  // Only nodes make rows: a label written directly in the tree is dropped.
  EXPECT_EQ(nullptr, window_->FindControlByName(L"stray"));
  EXPECT_EQ(3, tree->GetCount());
  EXPECT_EQ(a, a1->GetParentNode());
  EXPECT_EQ(1, a1->GetDepth());
  // The node parent is "a", yet the control parent is the tree, since rows are laid out side by
  // side in it.
  EXPECT_EQ(tree, a1->GetParent());
  // The node's own content stays inside it.
  EXPECT_EQ(1, a->GetCount());
  EXPECT_EQ(40, b->GetPos().top);

  a->SetExpanded(false);
  Paint();
  EXPECT_FALSE(a1->IsVisible());
  // The label is content of "a" itself, so collapsing hides "a1" but not the label.
  EXPECT_TRUE(a->GetItemAt(0)->IsVisible());
  EXPECT_EQ(20, b->GetPos().top);
}

}  // namespace
