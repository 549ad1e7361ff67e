#pragma once

// What the crowd manager asks of whoever owns a crowd agent (a navigation
// agent component); held in the agent's parameters as user data.
class CrowdAgentOwner
{
public:
    virtual ~CrowdAgentOwner() = default;
    // The crowd is going away or being rebuilt: give up the slot.
    virtual void RemoveFromCrowd() = 0;
    // After the crowd moved: copy the result out.
    virtual void UpdateFromCrowd(float deltaTime) = 0;
};
