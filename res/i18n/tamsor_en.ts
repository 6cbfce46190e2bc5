<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Tamsor</name>
    <message>
        <source>清理工程目录中的编译中间文件</source>
        <translation>Deletes build intermediates from project folders</translation>
    </message>
    <message>
        <source>XML 文件 (*.xml);;所有文件 (*)</source>
        <translation>XML files (*.xml);;All files (*)</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>整个删除文件夹（红点）</source>
        <translation>Removes the whole folder (red dot)</translation>
    </message>
    <message>
        <source>保留：不删除，也不进入（绿点）</source>
        <translation>Keep: neither deleted nor entered (green dot)</translation>
    </message>
    <message>
        <source>通配符，匹配整个名称（蓝点）</source>
        <translation>Wildcard, matched against the whole name (blue dot)</translation>
    </message>
    <message>
        <source>不区分大小写</source>
        <translation>Case-insensitive</translation>
    </message>
    <message>
        <source>条件：</source>
        <translation>Condition: </translation>
    </message>
    <message>
        <source>（只在整个删除时生效）</source>
        <translation> (applies only when removed whole)</translation>
    </message>
    <message>
        <source>无条件</source>
        <translation>No condition</translation>
    </message>
    <message>
        <source>无法读取设置文件：
%1

可以把它移到一旁（不删除），以默认设置启动。</source>
        <translation>The settings file cannot be read:
%1

It can be moved aside (not deleted), and Tamsor started with the default settings.</translation>
    </message>
    <message>
        <source>移开并使用默认设置</source>
        <translation>Move it aside and use the defaults</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>无法移开设置文件：
%1</source>
        <translation>The settings file cannot be moved aside:
%1</translation>
    </message>
    <message>
        <source>原设置文件已移到：
%1</source>
        <translation>The old settings file was moved to:
%1</translation>
    </message>
    <message>
        <source>Tamsor v1.0

■ 功能简介：

</source>
        <translation>Tamsor v1.0

■ What it does

</translation>
    </message>
    <message>
        <source>平时把做好的工程源码拿给别人共享，或者从网上下载工程时，压缩后的工程目录往往很大，携带和传送都很不方便。本程序清理编译过程中产生的中间文件：默认的经典方案清理 Microsoft Visual C++ 的中间文件（obj、ilk 等），内置方案还适用于 Visual Studio、CMake、Rust、Node.js、Python、.NET、Gradle 和 Maven；方案可以修改，并保存为 xml 文件，下次再加载使用。

■ 使用说明：

</source>
        <translation>Project folders shared with others or downloaded from the web are often large once packed, and awkward to carry and send. Tamsor removes the intermediate files a build leaves behind: the classic scheme, the default, removes Microsoft Visual C++ intermediates (obj, ilk and so on), and built-in schemes cover Visual Studio, CMake, Rust, Node.js, Python, .NET, Gradle and Maven. Schemes can be edited and saved as XML files to load again later.

■ How to use it

</translation>
    </message>
    <message>
        <source>1. 添加要清理的工程目录：点【添加目录】，或把文件夹拖进列表。

</source>
        <translation>1. Add the project folders to clean: click [Add folder], or drag folders into the list.

</translation>
    </message>
    <message>
        <source>2. 在“设置信息”中选择方案。方案是一棵规则树：文件夹规则（如 Debug）下的文件类型规则（如 *.obj）只在该文件夹内生效，只有勾选的规则才会删除。内置方案（builtin:visual-studio、cmake、rust、node、python 等每种工具链各一个，all 为全部）中，整个删除的文件夹都有条件（如 beside:Cargo.toml，鼠标停在规则上可以看到）。

</source>
        <translation>2. Choose a scheme in Settings. A scheme is a tree of rules: a file-type rule (such as *.obj) below a folder rule (such as Debug) applies only inside that folder, and only ticked rules delete anything. In the built-in schemes (builtin:visual-studio, cmake, rust, node, python and one for each other toolchain; all holds every one) every folder removed whole has a condition (such as beside:Cargo.toml; rest the mouse on a rule to see it).

</translation>
    </message>
    <message>
        <source>3. 人写的文件不会被删除：含有工程文件（CMakeLists.txt、*.sln 等）或版本控制目录（.git）的文件夹不会被整个删除，git 跟踪的文件不会被删除；放有 .tamsorkeep 文件的文件夹不会被清理。

</source>
        <translation>3. Files people wrote are never deleted: a folder holding a project file (CMakeLists.txt, *.sln and so on) or a version-control folder (.git) is never removed whole, files that git tracks are never deleted, and a folder holding a .tamsorkeep file is never cleaned.

</translation>
    </message>
    <message>
        <source>4. 点【扫描并删除】：先预览将要删除的内容，确认后才删除。默认删除到回收站，【撤销上次清理】可以把上次清理的文件放回原处；不经过回收站则永久删除，无法恢复。

</source>
        <translation>4. Click [Scan and delete]: it first shows what would be deleted, and deletes only once you agree. By default files go to the trash, and [Undo last clean] puts the last clean&apos;s files back where they were; without the trash they are deleted for good and cannot be brought back.

</translation>
    </message>
    <message>
        <source>5. 命令行：tamsor-cli clean 目录（--dry-run 只预览不删除），tamsor-cli undo 撤销，tamsor-cli --help 查看全部命令。

■ Bug及建议：

</source>
        <translation>5. Command line: tamsor-cli clean FOLDER (--dry-run only shows, deletes nothing), tamsor-cli undo to undo, tamsor-cli --help for every command.

■ Bugs and suggestions

</translation>
    </message>
    <message>
        <source>使用中发现问题或有好的建议，欢迎告诉作者：
</source>
        <translation>If you find a problem or have a good idea, please tell the authors:
</translation>
    </message>
    <message>
        <source>Tamsor 开发者
</source>
        <translation>The Tamsor developers
</translation>
    </message>
    <message>
        <source>谢谢使用！
</source>
        <translation>Thank you for using Tamsor!
</translation>
    </message>
    <message>
        <source>免责声明

</source>
        <translation>Disclaimer

</translation>
    </message>
    <message>
        <source>2026 年
</source>
        <translation>2026
</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tamsor</translation>
    </message>
    <message>
        <source>默认目录树结构 ...</source>
        <translation>Default scheme tree ...</translation>
    </message>
    <message>
        <source>加载自定义列表 ...</source>
        <translation>Load a scheme file ...</translation>
    </message>
    <message>
        <source>方案树已修改，尚未保存。是否保存修改？</source>
        <translation>The scheme tree has changed and is not saved. Save the changes?</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>不保存</source>
        <translation>Don&apos;t save</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>保存方案文件失败！</source>
        <translation>The scheme file could not be saved!</translation>
    </message>
    <message>
        <source>确定要删除方案树中的全部项目吗？</source>
        <translation>Delete every item of the scheme tree?</translation>
    </message>
    <message>
        <source>设定成功！</source>
        <translation>Set!</translation>
    </message>
    <message>
        <source>设定失败！</source>
        <translation>Could not be set!</translation>
    </message>
    <message>
        <source>无法保存设置：%1</source>
        <translation>The settings cannot be saved: %1</translation>
    </message>
    <message>
        <source>文件类型下面不允许添加子结点！</source>
        <translation>A file type cannot have items below it!</translation>
    </message>
    <message>
        <source>此结点为文件夹类型，若删除此结点将删除其下所有子结点！
确认删除此结点吗？</source>
        <translation>This item is a folder: deleting it deletes every item below it!
Delete this item?</translation>
    </message>
    <message>
        <source>确认删除此结点吗？</source>
        <translation>Delete this item?</translation>
    </message>
    <message>
        <source>确认删除所有结点吗？</source>
        <translation>Delete all items?</translation>
    </message>
    <message>
        <source>文件夹名字中不能含有以下字符：</source>
        <translation>A folder name cannot contain these characters: </translation>
    </message>
    <message>
        <source>整个删除的条件（留空表示无条件）：
beside:文件名 表示文件夹旁边有此文件，inside:文件名 表示文件夹里有此文件，多个条件用 ; 分隔，文件名可用通配符。例如 beside:Cargo.toml</source>
        <translation>When to remove it whole (empty: always):
beside:NAME means the folder has such a file beside it, inside:NAME that it holds one; separate several conditions with ;, and names may use wildcards. For example beside:Cargo.toml</translation>
    </message>
    <message>
        <source>条件格式不正确：</source>
        <translation>The condition is not well formed: </translation>
    </message>
    <message>
        <source>1. 本程序是自由软件，依 MIT 许可证发布：任何人都可以免费使用、复制、修改、合并、出版、分发、再许可和出售本程序的副本，条件是在所有副本或其主要部分中保留版权声明和本许可声明。

</source>
        <translation>1. This program is free software, released under the MIT License: anyone may use, copy, modify, merge, publish, distribute, sublicense and sell copies of it free of charge, provided the copyright notice and this permission notice are kept in all copies or substantial portions of it.

</translation>
    </message>
    <message>
        <source>2. 本程序按“原样”提供，不附带任何明示或暗示的担保，包括但不限于适销性、特定用途适用性和不侵权的担保；在任何情况下，作者或版权持有人都不对因本程序或其使用而产生的任何索赔、损害或其他责任负责。清理前请先备份工程。

</source>
        <translation>2. The program is provided &quot;as is&quot;, without warranty of any kind, express or implied, including but not limited to the warranties of merchantability, fitness for a particular purpose and noninfringement; in no event shall the authors or copyright holders be liable for any claim, damages or other liability arising from the program or its use. Back up a project before cleaning it.

</translation>
    </message>
    <message>
        <source>3. 许可证全文随程序附带：Windows 上是安装目录中的 LICENSE.txt，Debian 上是 /usr/share/doc/tamsor/copyright。



</source>
        <translation>3. The full text of the licence comes with the program: LICENSE.txt in the installation folder on Windows, /usr/share/doc/tamsor/copyright on Debian.



</translation>
    </message>
    <message>
        <source>无法读取方案文件，现在显示的是默认方案：</source>
        <translation>The scheme file cannot be read; the default scheme is shown instead:</translation>
    </message>
</context>
<context>
    <name>tamsor::ConfigDlg</name>
    <message>
        <source>清理设置选项</source>
        <translation>Cleaning settings</translation>
    </message>
    <message>
        <source>其他选项</source>
        <translation>Other options</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Restore defaults</translation>
    </message>
    <message>
        <source>删除全部</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>保存列表</source>
        <translation>Save list</translation>
    </message>
    <message>
        <source>加载列表</source>
        <translation>Load list</translation>
    </message>
    <message>
        <source>应用设置</source>
        <translation>Apply settings</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>启动时默认加载当前方案</source>
        <translation>Load this scheme at start</translation>
    </message>
    <message>
        <source>删除文件到回收站</source>
        <translation>Use the trash</translation>
    </message>
    <message>
        <source>清理完成自动关闭程序</source>
        <translation>Close when done</translation>
    </message>
    <message>
        <source>删除前先预览</source>
        <translation>Preview first</translation>
    </message>
    <message>
        <source>规则只在所属文件夹内生效</source>
        <translation>Rules apply only inside their own folder</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>最小化任务栏托盘</source>
        <translation>Minimize to the tray</translation>
    </message>
    <message>
        <source>程序说明</source>
        <translation>About</translation>
    </message>
    <message>
        <source>免责声明</source>
        <translation>Disclaimer</translation>
    </message>
    <message>
        <source>实时预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>使用说明</source>
        <translation>How to use</translation>
    </message>
    <message>
        <source>清理设置选项 — 运行使用的方案：</source>
        <translation>Cleaning settings — the scheme runs use: </translation>
    </message>
    <message>
        <source>内置的默认方案</source>
        <translation>the built-in default scheme</translation>
    </message>
    <message>
        <source>删除后无法恢复</source>
        <translation>deleted files cannot be brought back</translation>
    </message>
    <message>
        <source>不预览，点击即删除</source>
        <translation>no preview: a click deletes</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>tamsor::DirectoryList</name>
    <message>
        <source>请选择一文件夹...</source>
        <translation>Choose a folder...</translation>
    </message>
    <message>
        <source>路径已存在！</source>
        <translation>That path is already listed!</translation>
    </message>
    <message>
        <source>添加目录</source>
        <translation>Add folder</translation>
    </message>
    <message>
        <source>删除此目录</source>
        <translation>Remove this folder</translation>
    </message>
    <message>
        <source>删除所有目录</source>
        <translation>Remove all folders</translation>
    </message>
    <message>
        <source>%1 与 %2 是同一个文件夹：清理时只清理一次。</source>
        <translation>%1 is the same folder as %2: it is cleaned once.</translation>
    </message>
    <message>
        <source>%1 在同样列出的 %2 之内：清理时只清理一次，作为后者的一部分。</source>
        <translation>%1 is inside %2, which is listed too: it is cleaned once, as part of it.</translation>
    </message>
</context>
<context>
    <name>tamsor::LivePreviewPanel</name>
    <message>
        <source>实时预览：当前方案将删除</source>
        <translation>Live preview: the current scheme deletes</translation>
    </message>
    <message>
        <source>规则 / 路径</source>
        <translation>Rule / path</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>（没有要清理的目录）</source>
        <translation>(no folders to clean)</translation>
    </message>
    <message>
        <source>正在计算…</source>
        <translation>Counting…</translation>
    </message>
</context>
<context>
    <name>tamsor::LogModel</name>
    <message>
        <source>名 称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>类 型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>状 态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>大 小</source>
        <translation>Size</translation>
    </message>
</context>
<context>
    <name>tamsor::PlanModel</name>
    <message>
        <source>路径</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>规则</source>
        <translation>Rule</translation>
    </message>
</context>
<context>
    <name>tamsor::PreviewDlg</name>
    <message>
        <source>删除前预览</source>
        <translation>Preview before deleting</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>规则</source>
        <translation>Rule</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>没有要删除的文件和文件夹。</source>
        <translation>There are no files or folders to delete.</translation>
    </message>
    <message>
        <source>注意：以下文件和文件夹将被永久删除，不经过回收站，无法恢复！</source>
        <translation>Caution: the files and folders below will be deleted for good, not into the trash, and cannot be brought back!</translation>
    </message>
    <message>
        <source>以下文件和文件夹将移到回收站，之后可以用“撤销上次清理”放回原处。</source>
        <translation>The files and folders below will be moved into the trash; &quot;Undo last clean&quot; can put them back afterwards.</translation>
    </message>
    <message>
        <source>
%1 中的文件将移到该文件系统的回收站 %2</source>
        <translation>
Files in %1 go to that file system&apos;s trash, %2</translation>
    </message>
</context>
<context>
    <name>tamsor::ResultLog</name>
    <message>
        <source>文件所在目录已经被删除，无法打开！</source>
        <translation>The file&apos;s folder has been deleted and cannot be opened!</translation>
    </message>
    <message>
        <source>原 因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv);;所有文件 (*)</source>
        <translation>CSV files (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>保存记录失败：</source>
        <translation>The log could not be saved: </translation>
    </message>
    <message>
        <source>打开文件所在目录</source>
        <translation>Open the file&apos;s folder</translation>
    </message>
    <message>
        <source>清除所有记录</source>
        <translation>Clear all rows</translation>
    </message>
    <message>
        <source>清除成功记录</source>
        <translation>Clear succeeded rows</translation>
    </message>
    <message>
        <source>清除失败记录</source>
        <translation>Clear failed rows</translation>
    </message>
    <message>
        <source>保存记录到文件</source>
        <translation>Save the log to a file</translation>
    </message>
    <message>
        <source>撤销上次清理</source>
        <translation>Undo last clean</translation>
    </message>
    <message>
        <source>整个删除，依据规则 </source>
        <translation>removed whole, by the rule </translation>
    </message>
    <message>
        <source>清空本程序移入回收站的项目...</source>
        <translation>Empty What Tamsor Moved to the Trash...</translation>
    </message>
</context>
<context>
    <name>tamsor::SchemeChooser</name>
    <message>
        <source>XML 文件 (*.xml);;所有文件 (*)</source>
        <translation>XML files (*.xml);;All files (*)</translation>
    </message>
</context>
<context>
    <name>tamsor::SchemeTreeView</name>
    <message>
        <source>添加文件夹</source>
        <translation>Add folder</translation>
    </message>
    <message>
        <source>添加文件类型</source>
        <translation>Add file type</translation>
    </message>
    <message>
        <source>删除此结点</source>
        <translation>Delete this item</translation>
    </message>
    <message>
        <source>删除所有结点</source>
        <translation>Delete all items</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>规则类型</source>
        <translation>Rule kind</translation>
    </message>
    <message>
        <source>通配符模式</source>
        <translation>Wildcard pattern</translation>
    </message>
    <message>
        <source>不区分大小写</source>
        <translation>Case-insensitive</translation>
    </message>
    <message>
        <source>整个删除此文件夹...</source>
        <translation>Remove this folder whole...</translation>
    </message>
    <message>
        <source>保留（不进入、不删除）</source>
        <translation>Keep (neither entered nor deleted)</translation>
    </message>
</context>
<context>
    <name>tamsor::TamsorDlg</name>
    <message>
        <source> 专版</source>
        <translation> edition</translation>
    </message>
    <message>
        <source>清理选项</source>
        <translation>Cleaning options</translation>
    </message>
    <message>
        <source>清理状态</source>
        <translation>Cleaning status</translation>
    </message>
    <message>
        <source>【扫描并删除】</source>
        <translation>[Scan and delete]</translation>
    </message>
    <message>
        <source>设置信息</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>删除目录</source>
        <translation>Remove folder</translation>
    </message>
    <message>
        <source>添加目录</source>
        <translation>Add folder</translation>
    </message>
    <message>
        <source>显示日志↓</source>
        <translation>Show log ↓</translation>
    </message>
    <message>
        <source>保存目录列表</source>
        <translation>Save list</translation>
    </message>
    <message>
        <source>撤销上次清理</source>
        <translation>Undo last clean</translation>
    </message>
    <message>
        <source>隐藏日志↑</source>
        <translation>Hide log ↑</translation>
    </message>
    <message>
        <source>请先选择一个路径！</source>
        <translation>Choose a path first!</translation>
    </message>
    <message>
        <source>方案：内置</source>
        <translation>Scheme: built-in</translation>
    </message>
    <message>
        <source>内置的默认方案</source>
        <translation>the built-in default scheme</translation>
    </message>
    <message>
        <source>方案：</source>
        <translation>Scheme: </translation>
    </message>
    <message>
        <source>（找不到）</source>
        <translation> (not found)</translation>
    </message>
    <message>
        <source>请先选择或添加要清理的目录！</source>
        <translation>Choose or add the folders to clean first!</translation>
    </message>
    <message>
        <source>当前方案无法使用，没有删除任何文件：
%1
%2
请在“设置信息”中选择其他方案。</source>
        <translation>The current scheme cannot be used; nothing was deleted:
%1
%2
Choose another scheme in Settings.</translation>
    </message>
    <message>
        <source>不先预览，也不经过回收站：方案选中的文件和文件夹将被立即永久删除，无法恢复。确定要删除吗？</source>
        <translation>No preview and no trash: the files and folders the scheme selects will be deleted for good at once and cannot be brought back. Delete them?</translation>
    </message>
    <message>
        <source>永久删除</source>
        <translation>Delete for good</translation>
    </message>
    <message>
        <source>已取消：没有删除任何文件</source>
        <translation>Cancelled: nothing was deleted</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>没有可以撤销的清理。</source>
        <translation>There is no clean to undo.</translation>
    </message>
    <message>
        <source>无法读取清理历史：</source>
        <translation>The history of cleans cannot be read: </translation>
    </message>
    <message>
        <source>把上次清理移到回收站的 %1 个文件和文件夹放回原处吗？
原处已有同名文件的不会被覆盖，仍留在回收站里。</source>
        <translation>Put the %1 files and folders that the last clean moved into the trash back where they were?
Where a file of the same name is there now, it is not overwritten and stays in the trash.</translation>
    </message>
    <message>
        <source>已停止：</source>
        <translation>Stopped: </translation>
    </message>
    <message>
        <source>其余的仍在回收站，可以再次撤销；</source>
        <translation>the rest are still in the trash and can be undone again; </translation>
    </message>
    <message>
        <source>已放回 %1 / %2 项，每秒 %3 项</source>
        <translation>Put back %1 / %2 items, %3 items a second</translation>
    </message>
    <message>
        <source>已处理 %1 / %2 项，每秒 %3 项</source>
        <translation>Handled %1 / %2 items, %3 items a second</translation>
    </message>
    <message>
        <source>正在统计：%1 项</source>
        <translation>Counting: %1 items</translation>
    </message>
    <message>
        <source>已停止：没有删除任何文件</source>
        <translation>Stopped: nothing was deleted</translation>
    </message>
    <message>
        <source>撤销已停止：其余的仍在回收站，可以再次撤销</source>
        <translation>Undo stopped: the rest are still in the trash and can be undone again</translation>
    </message>
    <message>
        <source>撤销完成，详见日志</source>
        <translation>Undo done; see the log</translation>
    </message>
    <message>
        <source>显示窗口</source>
        <translation>Show window</translation>
    </message>
    <message>
        <source>退出程序</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>回收站中没有本程序移入的项目</source>
        <translation>Nothing that Tamsor moved is in the trash</translation>
    </message>
    <message>
        <source>从回收站永久删除本程序清理时移入的 %1 个文件和文件夹（%2）吗？
删除后无法恢复，也无法撤销。</source>
        <translation>Delete from the trash for good the %1 files and folders (%2) that Tamsor&apos;s runs moved there?
They cannot be recovered, and the runs can no longer be undone.</translation>
    </message>
    <message>
        <source>正在查看回收站中本程序移入的项目...</source>
        <translation>Looking in the trash for what Tamsor moved...</translation>
    </message>
    <message>
        <source>已从回收站删除 %1 / %2 项，每秒 %3 项</source>
        <translation>Deleted %1 of %2 from the trash, %3 a second</translation>
    </message>
</context>
<context>
    <name>tamsor::TextViewerDlg</name>
    <message>
        <source>免责声明</source>
        <translation>Disclaimer</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
