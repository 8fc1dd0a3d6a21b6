-- Small helpers the view modules share: finding widgets below a view and wiring buttons.

---@class UiUtil
local UiUtil = {}

-- The component `type` on the object at `path` below `root` (a GameObject or a Transform);
-- an error naming the path when there is none.
---@param root GameObject|Transform
---@param path string
---@param type string
---@return Component
function UiUtil.Find(root, path, type)
    local transform = root.transform or root
    local child = transform:Find(path)
    if IsNull(child) then
        error("no object '" .. path .. "' below '" .. transform.name .. "'", 2)
    end
    if not type then
        return child
    end
    local component = child.gameObject:GetComponent(type)
    if IsNull(component) then
        error("no " .. type .. " on '" .. path .. "' below '" .. transform.name .. "'", 2)
    end
    return component
end

-- Calls `fn` when the button at `path` below `root` is clicked.
---@param root GameObject|Transform
---@param path string
---@param fn fun()
function UiUtil.OnClick(root, path, fn)
    UiUtil.Find(root, path, "Button").onClick:AddListener(fn)
end

-- Sets the text of the Text at `path` below `root`.
---@param root GameObject|Transform
---@param path string
---@param text string
function UiUtil.SetText(root, path, text)
    UiUtil.Find(root, path, "Text").text = text
end

return UiUtil
